/*
 * Owns the GUI elements, runs their frame and keeps a table of pages that switch groups of them on
 * and off. Elements live in slots that are reused after deletion, so pages and the cursor stack
 * hold index and serial pairs that Resolve checks at each use. Removal is deferred: requests fill
 * a queue that UpdateAndDraw empties between updating and drawing. Shown pages form a stack, and
 * UpdatePages runs the callbacks of the top one only.
 */
#include "engine/gui/GUIMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/InputMgr.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIImage.h"
#include "engine/gui/GUIScreen.h"
#include "engine/gui/GUIText.h"

namespace {
// Set through SetInstance and not owned: the manager's destructor clears it but nothing here
// deletes it.
GUIMgr* s_instance = nullptr;
}  // namespace

GUIMgr* GUIMgr::Instance() { return s_instance; }
void GUIMgr::SetInstance(GUIMgr* instance) { s_instance = instance; }


namespace {

// Serials are unique for the whole run, across levels and managers.
uint32_t NextSerial()
{
    static uint32_t next = 0;
    if (++next == 0)
        ++next;  // 0 never names an element
    return next;
}

}  // namespace

GUIMgr::GUIMgr() { InitPages(); }

GUIMgr::~GUIMgr()
{
    // Pages go first because their references resolve only while the elements exist. The removals
    // they queue are then covered by ClearElements, which deletes every element and empties the
    // queue.
    ClearPages();
    ClearElements();
    // Another manager may have been installed meanwhile; its registration must stay.
    if (s_instance == this)
        s_instance = nullptr;
}

// ---- element store -----------------------------------------------------------------------------

void GUIMgr::Init()
{
    // Room for the removals of a level's elements, so that destroying them allocates nothing.
    m_removalQueue.reserve(kElementRoom);
    m_freeIndices.reserve(kElementRoom);
    auto* cursor = new GUIImage();
    AddElement(cursor);
    cursor->SetTexture(kCursorTexture);
    // The pointer is kCursorSize design pixels (GUIScreen.h) a side: it grows with the screen.
    const float size = kCursorSize * GUIDesignScale().y;
    // With a ratio scale of zero the size comes from the pixel scale alone.
    cursor->SetScale(Vector2{0.0f, 0.0f});
    cursor->SetPixelScale(Vector2{size, size});
    cursor->SetPosition(Vector2{0.0f, 0.0f});
    cursor->zOrder = kCursorZOrder;
    cursor->UpdateTransform();
    m_cursor = RefOf(cursor);
    // The offset moves the image's centre half a size right and down from the mouse, which puts
    // its top-left corner on the mouse point. With a size of 32 and the mouse at (100, 60) the
    // centre is at (116, 76).
    const float half = size * 0.5f;
    cursorHotSpot = Vector2{half, half};
    // Entries of earlier levels name deleted images; only the last entry is ever read.
    while (!m_cursorStack.empty() && !Resolve(m_cursorStack.front().image))
        m_cursorStack.pop_front();
    m_cursorStack.push_back(GUICursorEntry{half, half, m_cursor});
    if (g_inputMgr && g_inputMgr->CursorShown())
        g_inputMgr->SetCursorShown(false);
}

int32_t GUIMgr::AddElement(GUIBase* element)
{
    if (!element)
        return -1;
    if (GetElement(element->index) == element)
        return element->index;  // already stored: storing it twice would delete it twice
    int32_t index;
    if (m_freeIndices.empty()) {
        index = static_cast<int32_t>(m_elements.size());
        m_elements.push_back(element);
    } else {
        // The slot freed last is reused first; the vector grows only when no slot is free.
        index = m_freeIndices.back();
        m_freeIndices.pop_back();
        m_elements[static_cast<size_t>(index)] = element;
    }
    element->index = index;
    // A fresh serial for each stored element keeps references to the slot's former occupant from
    // matching.
    element->serial = NextSerial();
    element->name = "GUIElement_" + std::to_string(index);
    return index;
}

GUIButton* GUIMgr::CreateButton()
{
    auto* button = new GUIButton();
    AddElement(button);
    return button;
}

GUIText* GUIMgr::CreateText()
{
    auto* text = new GUIText();
    AddElement(text);
    return text;
}

GUIImage* GUIMgr::GetCursorImage() const
{
    if (m_cursorStack.empty())
        return nullptr;
    // Only images are pushed, and a reference resolves only to the element it was made for.
    return static_cast<GUIImage*>(Resolve(m_cursorStack.back().image));
}

// The image made by Init, whatever entry is on top of the cursor stack.
GUIImage* GUIMgr::Cursor() const { return static_cast<GUIImage*>(Resolve(m_cursor)); }

// The order of the steps matters: the cursor moves before the updates so that its matrix is
// rebuilt in the same frame, and removals come before the draw list so that it holds no deleted
// element.
void GUIMgr::UpdateAndDraw(float dt)
{
    // 1. The cursor follows the mouse.
    if (!m_cursorStack.empty()) {
        const GUICursorEntry& entry = m_cursorStack.back();
        if (GUIImage* image = static_cast<GUIImage*>(Resolve(entry.image))) {
            const float mouseX = g_inputMgr ? g_inputMgr->CursorBackBufferX() : 0.0f;
            const float mouseY = g_inputMgr ? g_inputMgr->CursorBackBufferY() : 0.0f;
            image->SetPixelOffset(Vector2{mouseX + entry.offsetX, mouseY + entry.offsetY});
        }
    }

    // 2. Updates in index order; elements appended meanwhile are updated too.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        // Read by index on each pass, because an Update that adds an element can reallocate the
        // vector.
        GUIBase* e = m_elements[i];
        if (e && e->active)
            e->Update(dt);
    }

    // 3. Queued removals, in queue order (OnRemove may queue more).
    for (size_t i = 0; i < m_removalQueue.size(); ++i)
        DeleteElement(m_removalQueue[i]);
    // Cleared only after the loop, so that entries appended by OnRemove are handled in the same
    // pass.
    m_removalQueue.clear();

    // 4. Draw in Z order; equal Z orders keep index order.
    m_drawList.clear();
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const GUIBase* e = m_elements[i];
        if (e && e->active && e->visible)
            m_drawList.push_back(static_cast<int32_t>(i));
    }
    std::sort(m_drawList.begin(), m_drawList.end(), [this](int32_t a, int32_t b) {
        const int32_t za = m_elements[static_cast<size_t>(a)]->zOrder;
        const int32_t zb = m_elements[static_cast<size_t>(b)]->zOrder;
        // std::sort does not keep the order of equal items, so the index decides ties. Z orders 5,
        // 5 and 0 at indices 1, 2 and 7 draw as 7, 1, 2.
        return za != zb ? za < zb : a < b;
    });
    for (int32_t i : m_drawList)
        m_elements[static_cast<size_t>(i)]->Draw();
}

void GUIMgr::DeleteElement(int32_t index)
{
    GUIBase* e = GetElement(index);
    if (!e)
        return;
    // Called while the element is still in its slot, so it can be resolved from OnRemove.
    e->OnRemove();
    m_elements[static_cast<size_t>(index)] = nullptr;
    delete e;
    // The slot is offered for reuse only after the delete, so an element added by OnRemove cannot
    // land in it.
    m_freeIndices.push_back(index);
}

// Deletes at once, without the queue, and leaves the cursor stack alone: its entries no longer
// resolve, and Init drops the dead ones from the front.
void GUIMgr::ClearElements()
{
    for (size_t i = 0; i < m_elements.size(); ++i) {
        GUIBase* e = m_elements[i];
        if (!e)
            continue;
        e->OnRemove();
        m_elements[i] = nullptr;
        delete e;
    }
    m_cursor = GUIElementRef{};
    m_elements.clear();
    m_freeIndices.clear();
    m_removalQueue.clear();
    m_drawList.clear();
}

// The pointer must still be alive, since its index is read; an element that is not in this store
// is ignored.
void GUIMgr::RequestRemoval(GUIBase* element)
{
    if (element && GetElement(element->index) == element)
        RequestRemoval(element->index);
}

void GUIMgr::RequestRemoval(int32_t index)
{
    GUIBase* e = GetElement(index);
    // The queue holds bare indices, so a second entry could delete a new element that had taken
    // the slot by then.
    if (!e || e->removalQueued)
        return;
    m_removalQueue.push_back(index);
    e->removalQueued = 1;
}

GUIBase* GUIMgr::GetElement(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_elements.size())
        return nullptr;
    // Null for a slot whose element was deleted.
    return m_elements[static_cast<size_t>(index)];
}

GUIBase* GUIMgr::Resolve(const GUIElementRef& ref) const
{
    GUIBase* e = GetElement(ref.index);
    // If slot 3 held serial 10 and now holds serial 11, the reference {3, 10} gives null.
    return e && e->serial == ref.serial ? e : nullptr;
}

// The default reference stands for no element; AddPageElement recognises it by its negative index.
GUIElementRef GUIMgr::RefOf(const GUIBase* element) const
{
    if (!element || GetElement(element->index) != element)
        return GUIElementRef{};
    return GUIElementRef{element->index, element->serial};
}

// ---- page table --------------------------------------------------------------------------------

void GUIMgr::InitPages()
{
    // Drops the table without queueing the elements of its pages, unlike ClearPages.
    m_pages.clear();
    m_freePages.clear();
    m_shownStack.clear();
    m_escapeListeners.clear();
    escapeListenersEnabled = 0;
    pagesActive = 0;
    pageShownThisFrame = 0;
    pageHiddenThisFrame = 0;
}

int32_t GUIMgr::AddPage(const std::string& name)
{
    // Pages are added and removed only while the table is switched off.
    if (pagesActive)
        return kRefused;
    if (m_freePages.empty()) {
        m_pages.push_back(GUIPage{name, {}});
        return static_cast<int32_t>(m_pages.size() - 1);
    }
    const int32_t index = m_freePages.back();
    m_freePages.pop_back();
    m_pages[static_cast<size_t>(index)].name = name;
    return index;
}

void GUIMgr::QueuePageElements(GUIPage& page)
{
    for (const GUIPageElement& pe : page.elements)
        if (GUIBase* e = Resolve(pe.element))
            RequestRemoval(e);
}

int32_t GUIMgr::RemovePage(int32_t index)
{
    if (pagesActive)
        return kRefused;
    if (!ValidPage(index))
        return kBadPageIndex;
    GUIPage& page = m_pages[static_cast<size_t>(index)];
    // An empty name marks a free slot, so a second removal is refused and the index is not put on
    // the free list twice. The page whose callbacks are running is refused too, because
    // UpdatePages is still walking its elements.
    if (page.name.empty() || index == m_dispatchingPage)
        return kRefused;
    QueuePageElements(page);
    page.elements.clear();
    page.name.clear();
    m_shownStack.erase(std::remove(m_shownStack.begin(), m_shownStack.end(), index), m_shownStack.end());
    m_freePages.push_back(index);
    return index;
}

int32_t GUIMgr::AddPageElement(int32_t pageIndex, GUIBase* element, GUIPageCallback callback)
{
    if (!ValidPage(pageIndex))
        return kBadPageIndex;
    const GUIElementRef ref = RefOf(element);
    if (ref.index < 0)
        return kRefused;  // null, or not an element of this store
    // Hidden until the page is next shown, even if the page is on the stack now.
    element->active = 0;
    std::shared_ptr<const GUIPageCallback> shared;
    // Shared ownership lets UpdatePages hold on to the closure during its call; an empty callback
    // stays null and is skipped there.
    if (callback)
        shared = std::make_shared<const GUIPageCallback>(std::move(callback));
    m_pages[static_cast<size_t>(pageIndex)].elements.push_back(GUIPageElement{ref, std::move(shared)});
    return pageIndex;
}

GUIBase* GUIMgr::FindPageElement(int32_t pageIndex, const std::string& name) const
{
    if (!ValidPage(pageIndex))
        return nullptr;
    for (const GUIPageElement& pe : m_pages[static_cast<size_t>(pageIndex)].elements)
        if (GUIBase* e = Resolve(pe.element); e && e->name == name)
            return e;
    return nullptr;
}

int32_t GUIMgr::SetPageElementCallback(int32_t pageIndex, const std::string& name, GUIPageCallback callback)
{
    if (!ValidPage(pageIndex))
        return kBadPageIndex;
    for (GUIPageElement& pe : m_pages[static_cast<size_t>(pageIndex)].elements) {
        const GUIBase* e = Resolve(pe.element);
        if (!e || e->name != name)
            continue;
        // An empty callback removes the current one.
        pe.callback = callback ? std::make_shared<const GUIPageCallback>(std::move(callback)) : nullptr;
        return pageIndex;
    }
    return kRefused;
}

bool GUIMgr::IsPageShown(int32_t index) const
{
    return std::find(m_shownStack.begin(), m_shownStack.end(), index) != m_shownStack.end();
}

void GUIMgr::ShowPage(int32_t index)
{
    // A page already on the stack is not raised to the top.
    if (!pagesActive || !ValidPage(index) || IsPageShown(index))
        return;
    SetPageActive(index, true);
    m_shownStack.push_back(index);
    pageShownThisFrame = 1;
}

void GUIMgr::HideTopPage()
{
    if (m_shownStack.empty())
        return;
    const int32_t top = m_shownStack.back();
    SetPageActive(top, false);
    m_shownStack.pop_back();
    pageHiddenThisFrame = 1;
}

void GUIMgr::SetPagesActive(bool on)
{
    // Repeating the current state changes nothing, so shown pages stay up when the table is
    // switched on twice.
    if ((pagesActive != 0) == on)
        return;
    if (on) {
        pagesActive = 1;
        return;
    }
    // Every shown page is hidden here without setting pageHiddenThisFrame. The stack is cleared
    // only after the walk over it.
    for (int32_t index : m_shownStack)
        SetPageActive(index, false);
    m_shownStack.clear();
    pagesActive = 0;
}

void GUIMgr::SetPageActive(int32_t pageIndex, bool on)
{
    if (!ValidPage(pageIndex))
        return;
    for (const GUIPageElement& pe : m_pages[static_cast<size_t>(pageIndex)].elements) {
        GUIBase* e = Resolve(pe.element);
        if (!e)
            continue;
        e->active = on ? 1 : 0;
        if (!on)
            if (auto* image = dynamic_cast<GUIImage*>(e))
                image->Rewind();
    }
}

void GUIMgr::UpdatePages()
{
    if (!m_shownStack.empty()) {
        const int32_t top = m_shownStack.back();
        // Makes RemovePage refuse this page until the loop is over, even if a callback switches
        // the table off.
        m_dispatchingPage = top;
        // By position, re-checked every step: a callback may show or hide pages, switch the
        // table, or replace its own callback; the entry's closure lives until its call returns.
        for (size_t i = 0; ValidPage(top) && i < m_pages[static_cast<size_t>(top)].elements.size(); ++i) {
            const GUIPageElement& pe = m_pages[static_cast<size_t>(top)].elements[i];
            if (!pe.callback)
                continue;
            GUIBase* element = Resolve(pe.element);
            if (!element)
                continue;
            // This copy keeps the closure alive if the callback replaces itself. The reference pe
            // is not used after the call, as the call may reallocate the element list.
            const std::shared_ptr<const GUIPageCallback> callback = pe.callback;
            (*callback)(element);
        }
        m_dispatchingPage = -1;
    }

    if (escapeListenersEnabled && g_inputMgr) {
        const KeyboardMouseDevices& km = g_inputMgr->KeyboardMouse();
        // True only in the frame where the key goes down, so holding it notifies the listeners
        // once.
        if (km.KeyDown(kEscapeKey) && !km.KeyWasDown(kEscapeKey)) {
            // Listeners added during the calls wait for the next press; the second bound in the
            // loop covers a list that was cleared by a listener.
            const size_t count = m_escapeListeners.size();
            for (size_t i = 0; i < count && i < m_escapeListeners.size(); ++i) {
                const std::shared_ptr<const GUIEscapeListener> listener = m_escapeListeners[i];
                if (listener)
                    (*listener)(pagesActive != 0);
            }
        }
    }

    // Reset last, so that callbacks and listeners can still read what was shown or hidden since
    // the previous call. A change they make themselves is cleared here as well.
    pageShownThisFrame = 0;
    pageHiddenThisFrame = 0;
}

// The elements are only queued; they are deleted by the next UpdateAndDraw or by ClearElements.
void GUIMgr::ClearPages()
{
    for (GUIPage& page : m_pages)
        QueuePageElements(page);
    m_pages.clear();
    m_freePages.clear();
    m_shownStack.clear();
    m_escapeListeners.clear();
}

int32_t GUIMgr::AddEscapeListener(GUIEscapeListener listener)
{
    if (!listener)
        return -1;
    m_escapeListeners.push_back(std::make_shared<const GUIEscapeListener>(std::move(listener)));
    // The index is the position in the list, which InitPages and ClearPages empty.
    return static_cast<int32_t>(m_escapeListeners.size() - 1);
}

const GUIPage* GUIMgr::GetPage(int32_t index) const
{
    // The pointer leads into the page vector, so adding a page or clearing the table can
    // invalidate it.
    return ValidPage(index) ? &m_pages[static_cast<size_t>(index)] : nullptr;
}
