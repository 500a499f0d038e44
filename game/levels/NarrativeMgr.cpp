/*
 * Runs the dialogue box as a state machine that Update steps, over a queue of lines read through
 * the index m_next. QueueLines appends copies and, from idle only, calls Begin; Update then fades
 * the overlays in, has ShowNextPage set up each page, and closes the box when that returns false.
 * The overlay and text fades share m_alpha, so each state change must leave it where the next fade
 * begins. Shown lines stay queued until the box has closed, because batch changes and end events
 * are read from the line before m_next.
 */
#include "game/levels/NarrativeMgr.h"

#include "engine/gui/GUIText.h"
#include "game/common/LevelEvents.h"

namespace {

constexpr Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};

Color WithAlpha(Color c, float alpha)
{
    c.a = alpha;
    return c;
}

// The component of class T on the first object named name below the container, depth first.
template <class T>
CompHandle<T> ChildOf(TransformSystem* transforms, const GameObject* container, const char* name)
{
    // Null is passed along from step to step, so a missing container, child or component ends as
    // an empty handle, and the code that uses it tests Get() first.
    Transform* start = container ? container->GetTransform() : nullptr;
    Transform* found = start && transforms ? transforms->FindByName(start, name) : nullptr;
    GameObject* object = found ? found->GetGameObject() : nullptr;
    return CompHandle<T>(object ? object->GetComponent<T>() : nullptr);
}

}  // namespace

void NarrativeMgr::RegisterProperties()
{
    AddProperty<&NarrativeMgr::m_overlayFadeSpeed>("OverlayFadeSpeed");
    AddProperty<&NarrativeMgr::m_textFadeSpeed>("TextFadeSpeed");
}

TW_REGISTER_COMPONENT(NarrativeMgr);

void NarrativeMgr::Start()
{
    m_waitTimer = 0.0f;
    m_emote = kNoEmote;
    const GameObject* portraits = FindBelow("Portraits");
    for (int i = 0; i < kPortraitCount; ++i)
        m_portraits[i] = ChildOf<GUIImageComp>(Transforms(), portraits, kPortraitNames[i]);
    const GameObject* text = FindBelow("TextContainer");
    const char* const rows[kRowCount] = {"Row_1", "Row_2", "Row_3"};
    for (int i = 0; i < kRowCount; ++i)
        m_rows[i] = ChildOf<GUITextComp>(Transforms(), text, rows[i]);
    const GameObject* overlay = FindBelow("Overlay");
    m_overlays[0] = ChildOf<GUIImageComp>(Transforms(), overlay, "Port_Overlay");
    m_overlays[1] = ChildOf<GUIImageComp>(Transforms(), overlay, "Text_Overlay");
    // Batch numbers begin again at 0 here, so the mark of the last ended batch is dropped with
    // them; a new batch 0 could otherwise pass for one already ended.
    m_batchCount = 0;
    m_endRaised = false;
    // Room for the lines of a few batches and for a row's longest text, so that showing the
    // pages of a story does not allocate frame by frame.
    m_queue.reserve(kReservedLines);
    m_spare.reserve(kReservedLines);
    while (m_spare.size() < kReservedLines) {
        NarrativeLine& line = m_spare.emplace_back();
        line.text.reserve(kReservedRowText);
        line.endEventName.reserve(kReservedName);
        line.voiceClip.m_name.reserve(kReservedName);
    }
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (GUIText* text = RowElement(row))
            text->text.reserve(kReservedRowText);
    Audio* audio = GetComponent<Audio>();
    if (!audio)
        audio = AddComponent<Audio>();
    m_audio = CompHandle<Audio>(audio);
}

void NarrativeMgr::QueueLines(const std::vector<NarrativeLine>& lines, bool highPriority)
{
    if (lines.empty())
        return;
    // Intervals are zeroed before the new lines are appended, so the new batch keeps its own. The
    // page on display then leaves kPageShown at its next update, but the fades still take their
    // usual time.
    if (highPriority) {
        m_interval = 0.0f;
        for (NarrativeLine& line : m_queue)
            line.interval = 0.0f;
    }
    // Callers stamp their lines with the count as it stands before this call, so the first batch
    // carries 0 and the second 1.
    ++m_batchCount;
    const size_t first = m_queue.size();
    for (const NarrativeLine& line : lines) {
        if (m_spare.empty()) {
            m_queue.push_back(line);
            continue;
        }
        // A kept record takes the line: its strings are assigned into the storage they have.
        m_queue.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
        m_queue.back() = line;
    }
    // The batch's voice is loaded now, not in the frame its first page starts.
    if (Audio* audio = m_audio.Get())
        for (size_t i = first; i < m_queue.size(); ++i)
            if (!m_queue[i].voiceClip.GetName().empty() && !m_queue[i].voiceClip.HasSound())
                audio->LoadClip(m_queue[i].voiceClip);
    // A closing box is not restarted here: Update finds the waiting lines when the fade ends and
    // opens it again.
    if (m_state == kIdle)
        Begin();
}

void NarrativeMgr::PrepareVoice(AudioClip& clip)
{
    if (clip.GetName().empty() || clip.HasSound())
        return;
    Audio* audio = m_audio.Get();
    // m_audio is empty until Start has run, so a clip prepared earlier goes through an Audio
    // already on the object; none is added here.
    if (!audio)
        audio = GetComponent<Audio>();
    if (audio)
        audio->LoadClip(clip);
}

void NarrativeMgr::RaiseEnd(const NarrativeLine& last)
{
    // Once a batch: a batch whose end was raised as the queue ran out is not ended again when lines
    // queued during the closing open the box again.
    if (m_endRaised && m_endedBatch == last.batch)
        return;
    // The flag is needed beside the number, since the initial m_endedBatch of 0 is also the first
    // batch's number.
    m_endRaised = true;
    m_endedBatch = last.batch;
    QueueLevelEvent(LEVEL_EVENT_END, last.endEventName);
}

// Null for kNoEmote and any other emote outside the portraits; SetAlpha accepts that null.
GUIImageComp* NarrativeMgr::CurrentPortrait() const
{
    return m_emote >= 0 && m_emote < kPortraitCount ? m_portraits[static_cast<size_t>(m_emote)].Get() : nullptr;
}

GUIText* NarrativeMgr::RowElement(size_t row) const
{
    const GUITextComp* text = row < m_rows.size() ? m_rows[row].Get() : nullptr;
    return text ? text->Text() : nullptr;
}

void NarrativeMgr::SetRowText(size_t row, const std::string& text) const
{
    // Assigned in place, reusing the row's storage (GUITextComp::SetText takes a copy).
    if (GUIText* element = RowElement(row))
        element->text.assign(text);
}

Color NarrativeMgr::FirstRowColour() const
{
    const GUITextComp* row = m_rows[0].Get();
    return row ? row->GetColor() : kOpaqueWhite;
}

Color NarrativeMgr::FirstOverlayColour() const
{
    const GUIImageComp* overlay = m_overlays[0].Get();
    return overlay ? overlay->GetColor() : kOpaqueWhite;
}

void NarrativeMgr::SetAlpha(GUIComp* comp, Color c, float alpha)
{
    if (comp)
        comp->SetColor(WithAlpha(c, alpha));
}

void NarrativeMgr::SetRowsColour(Color c) const
{
    for (const auto& row : m_rows)
        if (GUITextComp* text = row.Get())
            text->SetColor(c);
}

void NarrativeMgr::SetOverlaysColour(Color c) const
{
    for (const auto& overlay : m_overlays)
        if (GUIImageComp* image = overlay.Get())
            image->SetColor(c);
}

void NarrativeMgr::Begin()
{
    m_state = kOpening;
    m_waitTimer = 0.0f;
    m_alpha = 0.0f;
    SetRowsColour(WithAlpha(FirstRowColour(), 0.0f));
    const GUIImageComp* first = m_portraits[0].Get();
    const Color faded = WithAlpha(first ? first->GetColor() : kOpaqueWhite, 0.0f);
    for (const auto& portrait : m_portraits)
        if (GUIImageComp* image = portrait.Get())
            image->SetColor(faded);
    SetOverlaysColour(faded);
    // The coming page's portrait is chosen already, so that it fades in with the overlays;
    // ShowNextPage runs only once they are opaque.
    if (m_next < m_queue.size())
        m_emote = m_queue[m_next].emote;
}

bool NarrativeMgr::ShowNextPage()
{
    if (m_queue.empty())
        return false;
    // Nothing is cleared on this path: the last portrait stays current and fades out with the
    // overlays.
    if (m_next >= m_queue.size()) {
        RaiseEnd(m_queue.back());
        return false;
    }
    for (size_t row = 0; row < m_rows.size(); ++row)
        SetRowText(row, "");
    // Must come before m_emote changes, while CurrentPortrait still finds the old image; otherwise
    // two portraits would show together.
    if (GUIImageComp* portrait = CurrentPortrait())
        SetAlpha(portrait, portrait->GetColor(), 0.0f);

    const NarrativeLine& line = m_queue[m_next];
    m_emote = line.emote;
    m_interval = line.interval;
    SetRowText(0, line.text);
    if (!line.voiceClip.GetName().empty()) {
        Audio* audio = m_audio.Get();
        // The first line of the queue has no line before it, so there is no batch to compare with
        // or to end.
        if (m_next == 0) {
            if (audio)
                audio->PlayClip(line.voiceClip);
        } else if (line.batch != m_queue[m_next - 1].batch) {
            if (audio) {
                if (audio->IsPlaying())
                    audio->Stop();
                audio->PlayClip(line.voiceClip);
            }
            // Outside the audio test, so the earlier batch is ended even when no Audio can play
            // the clip.
            RaiseEnd(m_queue[m_next - 1]);
        }
    }
    ++m_next;
    // Fills the remaining rows while emote and interval match. Four waiting lines of emote 4 and
    // interval 2 give a page of three, then a page of one; emotes 4, 4, 5 give two, then one.
    for (int row = 1; row < kRowCount && m_next < m_queue.size(); ++row) {
        const NarrativeLine& more = m_queue[m_next];
        if (more.emote != m_emote || more.interval != m_interval)
            break;
        SetRowText(static_cast<size_t>(row), more.text);
        ++m_next;
    }
    return true;
}

void NarrativeMgr::Update(float dt)
{
    switch (m_state) {
    case kOpening:
    case kClosing: {
        const bool opening = m_state == kOpening;
        // At the default speed of 0.25 a full fade takes 4 seconds. The last step may overshoot 0
        // or 1, so the ends are tested with <= and >= and m_alpha is then set exactly.
        m_alpha += (opening ? 1.0f : -1.0f) * m_overlayFadeSpeed * dt;
        const Color fade = FirstOverlayColour();
        for (const auto& overlay : m_overlays)
            SetAlpha(overlay.Get(), fade, m_alpha);
        SetAlpha(CurrentPortrait(), fade, m_alpha);
        if (opening && m_alpha >= 1.0f) {
            SetOverlaysColour(kOpaqueWhite);
            m_alpha = 0.0f;
            m_state = kPageAppearing;
            // The result can be ignored: this state is entered only with a line waiting at m_next.
            ShowNextPage();
            SetAlpha(CurrentPortrait(), FirstOverlayColour(), 1.0f);
        } else if (!opening && m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            for (const auto& overlay : m_overlays)
                if (GUIImageComp* image = overlay.Get())
                    SetAlpha(image, image->GetColor(), 0.0f);
            // On reopening, the shown lines and m_next are kept, so the next line can still be
            // compared with the batch before it.
            if (m_next < m_queue.size()) {
                m_state = kOpening;
            } else {
                // Moving the records to m_spare keeps their string storage for later batches.
                // m_next must return to 0 along with the clearing, or the next batch would be
                // skipped.
                for (NarrativeLine& line : m_queue)
                    m_spare.push_back(std::move(line));
                m_queue.clear();
                m_next = 0;
                m_state = kIdle;
            }
        }
        break;
    }
    case kPageAppearing:
        m_alpha += m_textFadeSpeed * dt;
        SetRowsColour(WithAlpha(FirstRowColour(), m_alpha));
        if (m_alpha >= 1.0f) {
            SetRowsColour(kOpaqueWhite);
            m_state = kPageShown;
            m_waitTimer = 0.0f;
            // The fade-out starts from this value; kPageShown leaves it untouched.
            m_alpha = 1.0f;
        }
        break;
    case kPageShown:
        m_waitTimer += dt;
        // An interval of 0 passes on the first update in this state. With interval 1 and the
        // default text speed a page lasts about 4 + 1 + 4 seconds.
        if (m_waitTimer >= m_interval) {
            m_waitTimer = 0.0f;
            m_state = kPageDisappearing;
        }
        break;
    case kPageDisappearing:
        m_alpha -= m_textFadeSpeed * dt;
        SetRowsColour(WithAlpha(FirstRowColour(), m_alpha));
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            SetRowsColour(WithAlpha(FirstRowColour(), 0.0f));
            // The text is swapped while the rows are fully transparent. The portrait does not fade
            // between pages: the new one is set to full alpha at once.
            if (ShowNextPage()) {
                SetAlpha(CurrentPortrait(), FirstRowColour(), 1.0f);
                m_state = kPageAppearing;
            } else {
                m_state = kClosing;
                // The overlays are still opaque, so the closing fade counts down from 1.
                m_alpha = 1.0f;
            }
        }
        break;
    default:
        break;
    }
}
