#pragma once
// The GUI manager: the element store (every GUI element of the level, updated, pruned, sorted by
// Z order and drawn once per running frame, with the mouse cursor) and the page table (named
// menu pages of elements with one callback each, and a stack of shown pages whose top page gets
// its callbacks every frame).
//
// Engine calling order (main thread only):
//   InitPages()         engine construction
//   Init()              every level start: the cursor (index 0)
//   UpdatePages()       every running frame, after the audio update
//   UpdateAndDraw(dt)   every running frame, after GraphicsMgr::BeginGUIPass
//   ClearPages()        every level unload, then
//   ClearElements()
//
// Ownership: the store owns its elements and is the only code that deletes them. Others keep a
// pointer while the element lives, or a GUIElementRef (index and serial) that resolves to null
// once the element is gone, and ask for a removal with RequestRemoval. Pages and the cursor stack
// hold references, so they never touch a deleted element.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/gui/GUIBase.h"

class GUIImage;
class GUIButton;
class GUIText;

// Names an element across frames: its slot and the serial it was added with.
struct GUIElementRef {
    int32_t index = -1;
    uint32_t serial = 0;
    bool operator==(const GUIElementRef&) const = default;
};

// One entry of the cursor stack; the last entry is the current cursor.
struct GUICursorEntry {
    float offsetX = 0.0f;  // pixels added to the mouse position
    float offsetY = 0.0f;
    GUIElementRef image;
};

// A page's per-element callback (called with the element while the page is on top).
using GUIPageCallback = std::function<void(GUIBase*)>;
// Called with the pages-active state when Escape goes down while the listeners are enabled.
using GUIEscapeListener = std::function<void(bool)>;

// The callback is shared so that one running keeps its closure alive while it replaces or drops
// its own entry.
struct GUIPageElement {
    GUIElementRef element;
    std::shared_ptr<const GUIPageCallback> callback;
};

// A menu page; an empty name marks an unused slot.
struct GUIPage {
    std::string name;
    std::vector<GUIPageElement> elements;
};

class GUIMgr {
public:
    // The engine's GUI manager; null before start-up and after shutdown.
    static GUIMgr* Instance();
    static void SetInstance(GUIMgr* instance);
    // Results of the page operations besides a page index.
    static constexpr int32_t kBadPageIndex = -1;
    static constexpr int32_t kRefused = -2;
    static constexpr int32_t kCursorZOrder = 128;
    static constexpr float kCursorSize = 34.0f;  // design pixels (GUIScreen.h)
    static constexpr const char* kCursorTexture = "UI_Default_Cursor.png";
    // The Escape key's keyboard code.
    static constexpr int32_t kEscapeKey = 0x01;

    GUIMgr();
    ~GUIMgr();
    GUIMgr(const GUIMgr&) = delete;
    GUIMgr& operator=(const GUIMgr&) = delete;

    // ---- element store -----------------------------------------------------------------------

    // Level start: creates the cursor image (34 x 34 pixels, Z order 128, "UI_Default_Cursor.png")
    // and pushes it on the cursor stack (dropping entries whose image is gone); hides the system
    // cursor when it is shown.
    void Init();
    // Takes ownership and stores the element in the last freed slot, else at the end; sets its
    // index, serial and name "GUIElement_<index>". Returns the index (-1 for null).
    int32_t AddElement(GUIBase* element);
    // A new button or text element, added.
    GUIButton* CreateButton();
    GUIText* CreateText();
    // The image of the current cursor entry, or null (none yet, or the image is gone).
    GUIImage* GetCursorImage() const;

    // Once per running frame: the cursor follows the mouse, active elements update in index
    // order, queued removals are deleted, then active and visible elements draw in Z order
    // (equal Z orders in index order).
    void UpdateAndDraw(float dt);
    // Level unload: every element gets OnRemove and is deleted; the lists are emptied. The cursor
    // stack keeps its entries until the next Init (they no longer resolve).
    void ClearElements();

    // Removal request: the element's index is queued and its removalQueued byte set, once.
    void RequestRemoval(GUIBase* element);
    void RequestRemoval(int32_t index);

    // The element in a slot, or null (outside the list or empty).
    GUIBase* GetElement(int32_t index) const;
    // The element a reference names, or null once it is gone.
    GUIBase* Resolve(const GUIElementRef& ref) const;
    // A reference to a stored element ({-1, 0} for null or an element of no store).
    GUIElementRef RefOf(const GUIBase* element) const;
    int32_t ElementSlotCount() const { return static_cast<int32_t>(m_elements.size()); }
    const std::vector<int32_t>& FreeIndices() const { return m_freeIndices; }
    const std::vector<int32_t>& RemovalQueue() const { return m_removalQueue; }
    const std::deque<GUICursorEntry>& CursorStack() const { return m_cursorStack; }

    // The cursor made by the last Init (null once it is gone) and half its size in pixels.
    GUIImage* Cursor() const;
    Vector2 cursorHotSpot;

    // The indices of the elements drawn by the last UpdateAndDraw, in draw order.
    const std::vector<int32_t>& LastDrawOrder() const { return m_drawList; }

    // ---- page table --------------------------------------------------------------------------

    // Every list empty, every flag clear.
    void InitPages();
    // A new page; kRefused while the table is switched on.
    int32_t AddPage(const std::string& name);
    // Queues the page's elements for removal, drops its callbacks and frees its slot. kRefused
    // while the table is on, for an unused page, or for the page whose callbacks are running;
    // kBadPageIndex outside the table.
    int32_t RemovePage(int32_t index);
    // Deactivates the element and appends it with its callback; kBadPageIndex for a bad page.
    int32_t AddPageElement(int32_t pageIndex, GUIBase* element, GUIPageCallback callback = nullptr);
    // The first living element of the page with exactly that name, or null.
    GUIBase* FindPageElement(int32_t pageIndex, const std::string& name) const;
    // Replaces the callback of the first element of that name; kBadPageIndex for a bad page,
    // kRefused when no element has that name.
    int32_t SetPageElementCallback(int32_t pageIndex, const std::string& name, GUIPageCallback callback);
    // While the table is on: activates the page's elements and pushes it, unless it is shown.
    void ShowPage(int32_t index);
    // Deactivates and pops the top page (rewinding its sprites); sets pageHiddenThisFrame.
    void HideTopPage();
    // Switching off deactivates every shown page, bottom up, and empties the stack.
    void SetPagesActive(bool on);
    // GUIPage::SetActive: every element's active byte; switching off rewinds the images.
    void SetPageActive(int32_t pageIndex, bool on);
    // Once per running frame: the callbacks of the top page, then the Escape listeners, then the
    // two one-frame flags are cleared.
    void UpdatePages();
    // Level unload: every page's elements queued for removal, pages, callbacks, the stack and the
    // Escape listeners dropped. The flags stay as they are.
    void ClearPages();

    // Escape listeners: called by UpdatePages with pagesActive when Escape went down this frame
    // and the listeners are enabled. AddEscapeListener returns the listener's position.
    int32_t AddEscapeListener(GUIEscapeListener listener);
    void ClearEscapeListeners() { m_escapeListeners.clear(); }
    void SetEscapeListenersEnabled(bool on) { escapeListenersEnabled = on ? 1 : 0; }
    bool EscapeListenersEnabled() const { return escapeListenersEnabled != 0; }

    bool PagesActive() const { return pagesActive != 0; }
    bool PageShownThisFrame() const { return pageShownThisFrame != 0; }
    bool PageHiddenThisFrame() const { return pageHiddenThisFrame != 0; }

    int32_t PageCount() const { return static_cast<int32_t>(m_pages.size()); }
    // The page in a slot, or null outside the table.
    const GUIPage* GetPage(int32_t index) const;
    // Page indices of the shown stack, the last on top.
    const std::vector<int32_t>& ShownPages() const { return m_shownStack; }
    bool IsPageShown(int32_t index) const;

    // Page flags (menus read them).
    uint8_t escapeListenersEnabled = 0;
    uint8_t pagesActive = 0;
    uint8_t pageShownThisFrame = 0;
    uint8_t pageHiddenThisFrame = 0;

private:
    bool ValidPage(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(m_pages.size()); }
    void DeleteElement(int32_t index);
    void QueuePageElements(GUIPage& page);

    // element store
    GUIElementRef m_cursor;
    static constexpr std::size_t kElementRoom = 1024;
    std::vector<GUIBase*> m_elements;
    std::vector<int32_t> m_freeIndices;
    std::vector<int32_t> m_removalQueue;
    std::deque<GUICursorEntry> m_cursorStack;
    std::vector<int32_t> m_drawList;

    // page table
    std::vector<GUIPage> m_pages;
    std::vector<int32_t> m_freePages;
    std::vector<int32_t> m_shownStack;
    std::vector<std::shared_ptr<const GUIEscapeListener>> m_escapeListeners;
    int32_t m_dispatchingPage = -1;  // the page whose callbacks are running
};

