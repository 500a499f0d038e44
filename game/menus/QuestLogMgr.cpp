/*
 * Shows one quest picture at a time in a log that can slide aside. SetQuest shows a first quest
 * directly, or marks the current one with a tick or cross; UpdateQuest then holds the mark, fades
 * both out and fades the next picture in. m_current is the key of the quest on screen, while
 * m_currentQuest is the name still waiting. Level events only choose the slide's direction, and
 * UpdateSlide does the moving, independently of the fades. Start comes first, as it collects the
 * pictures and the base positions that all sliding is measured from.
 */
#include "game/menus/QuestLogMgr.h"

#include <algorithm>

void QuestLogMgr::RegisterProperties()
{
    AddProperty<&QuestLogMgr::m_overlayName>("OverlayName");
    AddProperty<&QuestLogMgr::m_tickName>("TickName");
    AddProperty<&QuestLogMgr::m_crossName>("CrossName");
    AddProperty<&QuestLogMgr::m_questObjectsName>("QuestObjectsName");
    AddProperty<&QuestLogMgr::m_tickPause>("TickPause");
    AddProperty<&QuestLogMgr::m_fadeRate>("FadeRate");
    AddProperty<&QuestLogMgr::m_showEventName>("ShowEventName");
    AddProperty<&QuestLogMgr::m_hideEventName>("HideEventName");
    AddProperty<&QuestLogMgr::m_positionOffset>("PositionOffset");
    AddProperty<&QuestLogMgr::m_interpolateOffset>("InterpolateOffset");
    AddProperty<&QuestLogMgr::m_interpolateRate>("InterpolateRate");
    AddProperty<&QuestLogMgr::m_logState>("LogState");
    AddProperty<&QuestLogMgr::m_offsetState>("OffsetState");
    AddProperty<&QuestLogMgr::m_alpha>("Alpha");
    AddProperty<&QuestLogMgr::m_timer>("Timer");
    AddProperty<&QuestLogMgr::m_currentQuest>("CurrentQuest");
}

TW_REGISTER_COMPONENT(QuestLogMgr);

// Only the letters a to z change, whatever the locale: "Quest 1b" gives "QUEST 1B".
std::string QuestLogMgr::QuestKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// An empty name or a missing image gives a picture without a handle; its users test the pointer
// they get from it, so each part of the log is optional.
QuestLogMgr::Picture QuestLogMgr::Keep(const std::string& name, bool hide) const
{
    Picture picture;
    GUIImageComp* image = name.empty() ? nullptr : FindBelow<GUIImageComp>(name.c_str());
    if (image) {
        picture.image = CompHandle<GUIImageComp>(image);
        picture.base = image->GetPosition();
        if (hide)
            image->SetActive(false);
    }
    return picture;
}

void QuestLogMgr::Start()
{
    m_hasCurrent = false;
    m_markIsTick = true;
    m_overlay = Keep(m_overlayName, false);
    m_tick = Keep(m_tickName, true);
    m_cross = Keep(m_crossName, true);
    m_quests.clear();
    const GameObject* holder = m_questObjectsName.empty() ? nullptr : FindBelow(m_questObjectsName.c_str());
    if (holder && holder->GetTransform() && Transforms()) {
        for (const int32_t index : holder->GetTransform()->m_children) {
            const Transform* child = Transforms()->Get(index);
            GameObject* object = child ? child->GetGameObject() : nullptr;
            GUIImageComp* image = object ? object->GetComponent<GUIImageComp>() : nullptr;
            if (!image)
                continue;
            image->SetActive(false);
            // Children whose names differ only in case share a key: the last one is kept, and the
            // earlier ones stay hidden.
            m_quests[QuestKey(object->GetName())] = Picture{CompHandle<GUIImageComp>(image), image->GetPosition()};
        }
    }
    // The log stands where its slide position says: a log made to start aside starts aside.
    if (m_interpolateOffset != 0.0f)
        PlaceAll();
    ObserveGlobalEvent(LevelEventType::MakeKey(LEVEL_EVENT_START), &QuestLogMgr::OnLevelEvent);
}

void QuestLogMgr::OnLevelEvent(const EventType& event)
{
    // The cast is unchecked: it relies on this handler being registered for level event keys only.
    const LevelEventData* data = static_cast<const LevelEventType&>(event).GetLevelData();
    if (!IsActive() || !data)
        return;
    // When both properties hold the same name, showing wins.
    if (!m_showEventName.empty() && data->GetName() == m_showEventName)
        m_offsetState = 0;
    else if (!m_hideEventName.empty() && data->GetName() == m_hideEventName)
        m_offsetState = 1;
}

GUIImageComp* QuestLogMgr::Mark() const { return (m_markIsTick ? m_tick : m_cross).image.Get(); }

GUIImageComp* QuestLogMgr::CurrentImage() const
{
    if (!m_hasCurrent)
        return nullptr;
    const auto found = m_quests.find(m_current);
    return found == m_quests.end() ? nullptr : found->second.image.Get();
}

void QuestLogMgr::SetAlpha(GUIImageComp* image, float alpha)
{
    if (!image)
        return;
    Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

void QuestLogMgr::SetQuest(const std::string& quest, bool succeeded)
{
    // With no quest on screen there is nothing to mark, so succeeded has no effect and the new
    // quest fades in at once.
    if (!m_hasCurrent) {
        Show(quest);
        return;
    }
    // Set before Mark is called, since Mark chooses the image by it.
    m_markIsTick = succeeded;
    GUIImageComp* mark = Mark();
    if (!mark) {
        m_logState = kNothing;
        return;
    }
    // Picture and mark share this alpha. A quest still fading in jumps to full, so that both fade
    // out together from 1.
    m_alpha = 1.0f;
    if (GUIImageComp* image = CurrentImage()) {
        image->SetActive(true);
        SetAlpha(image, 1.0f);
    }
    mark->SetActive(true);
    SetAlpha(mark, 1.0f);
    m_logState = kHolding;
    // Waits here until the fade-out is over; an empty name ends the current quest with none to
    // follow. A further call during the hold replaces the waiting name without restarting the
    // hold's timer.
    m_currentQuest = quest;
}

void QuestLogMgr::Show(const std::string& quest)
{
    m_alpha = 0.0f;
    if (GUIImageComp* mark = Mark()) {
        mark->SetActive(false);
        SetAlpha(mark, 0.0f);
    }
    m_currentQuest = quest;
    if (quest.empty()) {
        m_logState = kNothing;
        return;
    }
    // Set before the call, which puts the state back to kNothing when the quest is unknown.
    m_logState = kFadingIn;
    TakePendingQuest();
}

void QuestLogMgr::TakePendingQuest()
{
    const auto found = m_quests.find(m_currentQuest);
    if (found == m_quests.end()) {
        m_hasCurrent = false;
        m_logState = kNothing;
    } else {
        m_current = found->first;
        m_hasCurrent = true;
        if (GUIImageComp* image = found->second.image.Get()) {
            // Shown from the fade's alpha, so that it never flashes at its authored one.
            SetAlpha(image, m_alpha);
            image->SetActive(true);
        }
    }
    // Empty again once taken: the end of a fade-out reads an empty name as no quest to follow.
    m_currentQuest.clear();
}

void QuestLogMgr::Update(float dt)
{
    UpdateQuest(dt);
    UpdateSlide(dt);
}

void QuestLogMgr::UpdateQuest(float dt)
{
    switch (m_logState) {
    case kHolding:
        m_timer += dt;
        if (m_timer >= m_tickPause) {
            // The next hold then lasts the full TickPause too.
            m_timer = 0.0f;
            m_logState = kFadingOut;
        }
        break;
    case kFadingOut: {
        GUIImageComp* mark = Mark();
        if (!mark) {
            m_logState = kNothing;
            break;
        }
        GUIImageComp* image = CurrentImage();
        // A FadeRate of 2 clears the log in half a second. The clamp makes the alpha end at
        // exactly 0, which lets the code below go on to the next quest.
        m_alpha = std::max(0.0f, m_alpha - m_fadeRate * dt);
        SetAlpha(mark, m_alpha);
        SetAlpha(image, m_alpha);
        if (m_alpha > 0.0f)
            break;
        mark->SetActive(false);
        if (image)
            image->SetActive(false);
        if (m_currentQuest.empty()) {
            m_hasCurrent = false;
            m_logState = kNothing;
        } else {
            TakePendingQuest();
            // The state is still kFadingOut when the quest is found, so it must be moved on here.
            // The alpha is 0 at this point, and the new picture starts from clear.
            m_logState = m_hasCurrent ? kFadingIn : kNothing;
        }
        break;
    }
    case kFadingIn: {
        GUIImageComp* image = CurrentImage();
        // Nothing to fade, so the state goes to rest instead of staying in this phase.
        if (!image) {
            m_logState = kNothing;
            break;
        }
        m_alpha = std::min(1.0f, m_alpha + m_fadeRate * dt);
        SetAlpha(image, m_alpha);
        if (m_alpha >= 1.0f)
            m_logState = kNothing;
        break;
    }
    default:
        break;
    }
}

void QuestLogMgr::UpdateSlide(float dt)
{
    // The slide position runs from 0 (in place) to 1 (fully aside); a rate of 0.5 takes 2 s. An
    // event that comes halfway turns the slide round from where it is, and a state other than 0 or
    // 1 leaves it still.
    if (m_offsetState == 1 && m_interpolateOffset < 1.0f)
        m_interpolateOffset = std::min(1.0f, m_interpolateOffset + m_interpolateRate * dt);
    else if (m_offsetState == 0 && m_interpolateOffset > 0.0f)
        m_interpolateOffset = std::max(0.0f, m_interpolateOffset - m_interpolateRate * dt);
    else
        return;
    PlaceAll();
}

void QuestLogMgr::PlaceAll() const
{
    // Positions are worked out from the base each time, so repeated slides do not drift: an offset
    // of 100 at slide position 0.25 puts a picture 25 from its base. Hidden pictures are moved as
    // well, so one shown later already stands in line with the rest.
    const Vector2 d = m_positionOffset * m_interpolateOffset;
    auto place = [&](const Picture& p) {
        if (GUIImageComp* image = p.image.Get())
            image->SetPosition(p.base + d);
    };
    place(m_overlay);
    place(m_tick);
    place(m_cross);
    for (const auto& [key, picture] : m_quests)
        place(picture);
}
