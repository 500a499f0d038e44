#pragma once
// The story's dialogue box, on the object "NarrativeContainer": the speaker's portrait in one of
// twelve expressions, up to three rows of text over two background overlays, and a voice clip per
// batch of lines. The narrative scenario step hands it batches:
//
//     std::vector<NarrativeLine> lines = ...;   // each stamped with box->BatchCount()
//     box->QueueLines(lines, highPriority);
//
// The box opens (the overlays and the portrait fade in at OverlayFadeSpeed alpha a second), shows
// the lines page by page (each page fades in and out at TextFadeSpeed and stays its lines'
// interval), and closes when the queue runs out; lines queued while it closes open it again. A
// page holds one to three consecutive lines of one emote and one interval. A line that starts a
// batch plays the batch's voice clip (the first line of an emptied queue, or a line whose batch
// differs from the one before it); a batch's end event (LEVEL_EVENT_END named by its lines) is
// raised when a later batch starts with a voice clip, and the last line's when the queue runs out,
// once a batch (lines queued while the box closes do not end the batch before them again).
// A high-priority batch cuts short the page on display and every line still waiting: they pass
// without dwelling, then the new batch plays.
//
// Below this object: "Portraits" holding the twelve portrait images (kPortraitNames, in emote
// order), "TextContainer" holding the text rows "Row_1" to "Row_3", and "Overlay" holding
// "Port_Overlay" and "Text_Overlay"; each missing one is skipped. The voice plays on this object's
// Audio (one is added when there is none). An emote outside 0 to 11 shows no portrait.
//
// Box states: 0 idle, 1 opening, 2 closing, 3 page shown, 4 page appearing, 5 page disappearing.
#include <array>
#include <string>
#include <vector>

#include "game/Gameplay.h"

class GUIText;

// One queued line of dialogue.
struct NarrativeLine {
    int32_t emote = 0;        // portrait to show, 0 to 11
    float interval = 1.0f;    // seconds the page holding this line stays fully shown
    std::string text;         // the row's text
    int32_t batch = 0;        // the box's batch count when the batch was built; one value a batch
    AudioClip voiceClip;      // played when this line starts a batch; an empty name means none
    std::string endEventName; // the LEVEL_EVENT_END raised when the line's batch is over
};

class NarrativeMgr : public GameComponent<NarrativeMgr, "NarrativeMgr"> {
public:
    enum BoxState : int32_t {
        kIdle = 0,
        kOpening = 1,
        kClosing = 2,
        kPageShown = 3,
        kPageAppearing = 4,
        kPageDisappearing = 5,
    };
    static constexpr int kPortraitCount = 12;
    static constexpr int kRowCount = 3;
    static constexpr int32_t kNoEmote = 12;
    static constexpr size_t kReservedLines = 32;
    static constexpr size_t kReservedRowText = 64;
    static constexpr size_t kReservedName = 32;
    static constexpr const char* kPortraitNames[kPortraitCount] = {
        "Angry_1", "Happy_1", "Sad_1", "Sad_2", "Speak_1", "Speak_2",
        "Speak_3", "Surprised_1", "Think_1", "Unamused_1", "Toven_Speak_1", "Pigeon_Speak_1"};

    static void RegisterProperties();
    void Start() override;
    void Update(float dt) override;

    // Appends a batch to the queue (an empty one changes nothing); see above.
    void QueueLines(const std::vector<NarrativeLine>& lines, bool highPriority);
    // Loads a voice clip through the box's Audio ahead of its batch (a clip loaded so is not
    // loaded again when its lines are queued; copies share the sound). Nothing without an Audio.
    void PrepareVoice(AudioClip& clip);
    // The number of batches queued since Start; callers stamp their lines with it.
    int32_t BatchCount() const { return m_batchCount; }

    BoxState CurrentState() const { return m_state; }
    int32_t CurrentEmote() const { return m_emote; }
    float CurrentInterval() const { return m_interval; }
    const std::vector<NarrativeLine>& Queue() const { return m_queue; }
    size_t NextLine() const { return m_next; }

    float m_overlayFadeSpeed = 0.25f;
    float m_textFadeSpeed = 0.25f;

private:
    void Begin();
    bool ShowNextPage();
    // The end event of the batch whose last line this is.
    void RaiseEnd(const NarrativeLine& last);
    GUIImageComp* CurrentPortrait() const;
    GUIText* RowElement(size_t row) const;
    void SetRowText(size_t row, const std::string& text) const;
    Color FirstRowColour() const;
    Color FirstOverlayColour() const;
    void SetRowsColour(Color c) const;
    void SetOverlaysColour(Color c) const;
    static void SetAlpha(GUIComp* comp, Color c, float alpha);

    std::array<CompHandle<GUITextComp>, kRowCount> m_rows;
    std::array<CompHandle<GUIImageComp>, kPortraitCount> m_portraits;
    std::array<CompHandle<GUIImageComp>, 2> m_overlays;
    CompHandle<Audio> m_audio;
    std::vector<NarrativeLine> m_queue;
    // Records of lines shown and cleared, their strings' storage kept for the lines queued next.
    std::vector<NarrativeLine> m_spare;
    size_t m_next = 0;
    int32_t m_emote = kNoEmote;
    float m_interval = 0.0f;
    BoxState m_state = kIdle;
    float m_waitTimer = 0.0f;
    float m_alpha = 0.0f;
    int32_t m_batchCount = 0;
    bool m_endRaised = false;
    int32_t m_endedBatch = 0;  // the batch whose end was raised last, while m_endRaised
};
