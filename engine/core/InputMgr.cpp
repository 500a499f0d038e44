/*
 * Holds the state of keyboard, mouse, cursor and pads, and answers queries about it by kind, code
 * and pad. Init takes or creates the device source and loads the named actions; Update polls the
 * devices, and the queries then read the stored state. InputAction and InputBinding both end in
 * these queries. Vibration runs apart from Update: requests and motor levels add up until
 * UpdateVibration sends the sums and clears them. The settings loader fills the action list, which
 * name parsing searches before the device names.
 */
#include "engine/core/InputMgr.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_map>

InputMgr* g_inputMgr = nullptr;

// ---------------------------------------------------------------------------------------------
// Name tables

namespace {

struct NamedCode {
    const char* name;
    int32_t code;
};

// DirectInput keyboard codes. "SPACEBAR" is a second name for the space bar; reverse lookups
// answer the first name of a code.
constexpr NamedCode kKeyNames[] = {
    {"A", 0x1E}, {"B", 0x30}, {"C", 0x2E}, {"D", 0x20}, {"E", 0x12}, {"F", 0x21}, {"G", 0x22},
    {"H", 0x23}, {"I", 0x17}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"M", 0x32}, {"N", 0x31},
    {"O", 0x18}, {"P", 0x19}, {"Q", 0x10}, {"R", 0x13}, {"S", 0x1F}, {"T", 0x14}, {"U", 0x16},
    {"V", 0x2F}, {"W", 0x11}, {"X", 0x2D}, {"Y", 0x15}, {"Z", 0x2C},
    {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07}, {"7", 0x08},
    {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B},
    {"=", 0x0D}, {"-", 0x0C}, {"[", 0x1A}, {"]", 0x1B}, {"\\", 0x2B}, {",", 0x33}, {".", 0x34},
    {"/", 0x35},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40},
    {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58},
    {"NUMPAD_1", 0x4F}, {"NUMPAD_2", 0x50}, {"NUMPAD_3", 0x51}, {"NUMPAD_4", 0x4B},
    {"NUMPAD_5", 0x4C}, {"NUMPAD_6", 0x4D}, {"NUMPAD_7", 0x47}, {"NUMPAD_8", 0x48},
    {"NUMPAD_9", 0x49}, {"NUMPAD_0", 0x52},
    {"NUMPAD_ADD", 0x4E}, {"NUMPAD_MINUS", 0x4A}, {"NUMPAD_COMMA", 0xB3}, {"NUMPAD_DIVIDE", 0xB5},
    {"NUMPAD_DECIMAL", 0x53}, {"NUMPAD_MULTIPLY", 0x37},
    {"TAB", 0x0F}, {"END", 0xCF}, {"HOME", 0xC7}, {"ENTER", 0x1C}, {"SPACE", 0x39},
    {"SPACEBAR", 0x39}, {"GRAVE", 0x29}, {"SYSSQ", 0xB7}, {"ESCAPE", 0x01}, {"PAGEUP", 0xC9},
    {"PAGEDOWN", 0xD1}, {"INSERT", 0xD2}, {"DELETE", 0xD3}, {"APPMENU", 0xDD}, {"BACKSPACE", 0x0E},
    {"LEFTALT", 0x38}, {"RIGHTALT", 0xB8}, {"LEFTWIN", 0xDB}, {"RIGHTWIN", 0xDC},
    {"LEFTCTRL", 0x1D}, {"RIGHTCTRL", 0x9D}, {"LEFTSHIFT", 0x2A}, {"RIGHTSHIFT", 0x36},
    {"NUMLOCK", 0x45}, {"CAPSLOCK", 0x3A}, {"SCROLLLOCK", 0x46},
    {"LEFT_ARROW", 0xCB}, {"RIGHT_ARROW", 0xCD}, {"UP_ARROW", 0xC8}, {"DOWN_ARROW", 0xD0},
};

constexpr NamedCode kPadButtonNames[] = {
    {"X_BTN_PAD_UP", 0},     {"X_BTN_PAD_DOWN", 1},  {"X_BTN_PAD_LEFT", 2},   {"X_BTN_PAD_RIGHT", 3},
    {"X_BTN_START", 4},      {"X_BTN_BACK", 5},      {"X_BTN_THB_LEFT", 6},   {"X_BTN_THB_RIGHT", 7},
    {"X_BTN_SHDR_LEFT", 8},  {"X_BTN_SHDR_RIGHT", 9}, {"X_BTN_A", 10},        {"X_BTN_B", 11},
    {"X_BTN_X", 12},         {"X_BTN_Y", 13},
};
constexpr NamedCode kStickNames[] = {{"X_THB_LEFT", 0}, {"X_THB_RIGHT", 1}};
constexpr NamedCode kTriggerNames[] = {{"X_TGR_LEFT", 0}, {"X_TGR_RIGHT", 1}};
constexpr NamedCode kMouseButtonNames[] = {{"MOUSE_LEFT", 0}, {"MOUSE_RIGHT", 1}, {"MOUSE_MID", 2}};

using NameMap = std::unordered_map<std::string_view, int32_t>;

template <size_t N>
NameMap BuildMap(const NamedCode (&entries)[N])
{
    NameMap map;
    map.reserve(N);
    for (const NamedCode& e : entries)
        map.emplace(e.name, e.code);
    return map;
}

struct NameTables {
    NameMap keys = BuildMap(kKeyNames);
    NameMap padButtons = BuildMap(kPadButtonNames);
    NameMap sticks = BuildMap(kStickNames);
    NameMap triggers = BuildMap(kTriggerNames);
    NameMap mouseButtons = BuildMap(kMouseButtonNames);
};

// Built on first use: bindings may be made from names before the manager is initialised.
const NameTables& Tables()
{
    static const NameTables tables;
    return tables;
}

std::string UpperAscii(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int32_t Find(const NameMap& map, const std::string& upper, int32_t missing)
{
    auto it = map.find(upper);
    return it == map.end() ? missing : it->second;
}

// Each new action takes the next value; the first gets 1.
int32_t g_actionCheckCounter = 0;

}  // namespace

int32_t InputMgr::KeyboardCodeByName(std::string_view name)
{
    return Find(Tables().keys, UpperAscii(name), kUnknownKeyCode);
}

// Scans the table in order, which is what makes the first name win: 0x39 gives "SPACE", not
// "SPACEBAR". A code with no name gives an empty string.
std::string InputMgr::KeyboardNameByCode(int32_t code)
{
    for (const NamedCode& e : kKeyNames)
        if (e.code == code)
            return e.name;
    return std::string();
}

// No name stands in two tables, so the order of the lookups does not change the answer.
DeviceBinding InputMgr::LookupDeviceName(std::string_view name)
{
    const NameTables& t = Tables();
    const std::string upper = UpperAscii(name);
    if (auto it = t.keys.find(upper); it != t.keys.end())
        return {kInputKey, it->second};
    if (auto it = t.padButtons.find(upper); it != t.padButtons.end())
        return {kInputPadButton, it->second};
    if (auto it = t.sticks.find(upper); it != t.sticks.end())
        return {kInputPadStick, it->second};
    if (auto it = t.mouseButtons.find(upper); it != t.mouseButtons.end())
        return {kInputMouseButton, it->second};
    if (auto it = t.triggers.find(upper); it != t.triggers.end())
        return {kInputPadTrigger, it->second};
    if (upper == "MOUSE_CURSOR")
        return {kInputMouseCursor, 0};
    return {kInputNone, 0};
}

// An action hides a device input of the same name. Action names are compared exactly while device
// names ignore case: with an action "Fire", the name "fire" goes on to the device tables. Code 0
// is a filler, since the action is found by name.
DeviceBinding InputMgr::ParseBindingName(std::string_view name) const
{
    if (FindAction(name))
        return {kInputAction, 0};
    return LookupDeviceName(name);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

InputMgr::InputMgr() = default;

InputMgr::~InputMgr()
{
    Shutdown();
    if (g_inputMgr == this)
        g_inputMgr = nullptr;
}

InputMgr& InputMgr::Instance()
{
    if (!g_inputMgr) {
        g_inputMgr = new InputMgr();
        std::atexit([] {
            InputMgr* mgr = g_inputMgr;
            // Cleared before the delete, so the manager cannot be reached through it while it is
            // being destroyed. A manager destroyed earlier has already cleared it, and deleting
            // null does nothing.
            g_inputMgr = nullptr;
            delete mgr;
        });
    }
    return *g_inputMgr;
}

// Shutdown drops the previous devices, actions and back buffer size, so SetBackBufferSize has to
// come after Init. A null source selects the SDL one. The result covers the keyboard and mouse
// alone: the actions are loaded even when opening those fails, and trouble with the settings file
// goes to stderr.
bool InputMgr::Init(std::unique_ptr<InputDeviceSource> devices)
{
    Shutdown();
    m_devices = devices ? std::move(devices) : CreateSdlInputDevices();
    m_pads = PadStates();
    m_vibration.clear();
    std::fill(std::begin(m_lowMotor), std::end(m_lowMotor), 0.0f);
    std::fill(std::begin(m_highMotor), std::end(m_highMotor), 0.0f);
    LoadActions();
    return m_keyboardMouse.Open(m_devices.get());
}

void InputMgr::Update()
{
    m_keyboardMouse.Poll();  // a failed read leaves that frame's state cleared; nothing to add
    m_pads.Poll(m_devices.get());
    ReadCursor();
}

// A failed read keeps the last position. The raw position is stored before the size check, so it
// stays current even when the scaled one is held.
void InputMgr::ReadCursor()
{
    if (!m_devices)
        return;
    CursorPosition c;
    if (!m_devices->ReadCursor(c))
        return;
    m_cursorX = c.x;
    m_cursorY = c.y;
    // A minimised window has no client area: keep the last scaled position rather than divide
    // by zero.
    if (c.clientWidth <= 0 || c.clientHeight <= 0)
        return;
    // Without a back buffer size the client size stands in, and the scaled position matches the
    // raw one. With a 1600-wide back buffer on an 800-wide client area, x = 200 becomes 400.
    float bw = m_backBufferWidth > 0 ? static_cast<float>(m_backBufferWidth) : c.clientWidth;
    float bh = m_backBufferHeight > 0 ? static_cast<float>(m_backBufferHeight) : c.clientHeight;
    m_cursorBackBufferX = static_cast<float>(c.x) / static_cast<float>(c.clientWidth) * bw;
    m_cursorBackBufferY = static_cast<float>(c.y) / static_cast<float>(c.clientHeight) * bh;
}

void InputMgr::SetBackBufferSize(int32_t width, int32_t height)
{
    m_backBufferWidth = width;
    m_backBufferHeight = height;
}

void InputMgr::SetCursorShown(bool shown)
{
    m_cursorShown = shown ? 1 : 0;
    if (m_devices)
        m_devices->ShowSystemCursor(shown);
}

namespace {

// Motor speed of a summed level; levels beyond 0-1 are clamped rather than wrapped.
uint16_t MotorSpeed(float level)
{
    // The negated test also sends a NaN level to 0; converting NaN to an integer is undefined.
    if (!(level > 0.0f))
        return 0;
    if (level >= 1.0f)
        return 65535;
    return static_cast<uint16_t>(level * 65535.0f);
}

}  // namespace

// Ages the requests, adds their weighted levels to the sums, then sends the sums to the pads and
// zeroes them. A level given through AddMotorLevels therefore lasts for one call, while a request
// goes on until its time runs out.
void InputMgr::UpdateVibration(float dt)
{
    size_t i = 0;
    while (i < m_vibration.size()) {
        VibrationRequest& r = m_vibration[i];
        r.remaining -= dt;
        // The time is taken off first, so a request with 0.01 left is dropped by a step of 0.016
        // without adding to the motors again. A NaN time is dropped too.
        if (!(r.remaining > 0.0f)) {
            // The last request takes this place and is processed next.
            r = m_vibration.back();
            // Filling the gap from the end avoids shifting the list, and order does not matter
            // because the levels are summed. A request that is itself the last is assigned to
            // itself and then removed.
            m_vibration.pop_back();
            continue;
        }
        float weight = 1.0f;
        // Full strength until the remaining time falls below the fade, then a straight ramp
        // towards 0: with a fade of 2 and 0.5 left the weight is 0.25. A fade too small to divide
        // by counts as none.
        if (r.remaining < r.fade && r.fade > 1.1920929e-7f)
            weight = r.remaining / r.fade;
        if (PadStates::ValidPad(r.pad)) {
            m_lowMotor[r.pad] += r.low * weight;
            m_highMotor[r.pad] += r.high * weight;
        }
        ++i;
    }
    for (int pad = 0; pad < kMaxPads; ++pad) {
        if (m_devices)
            m_devices->SetPadVibration(pad, MotorSpeed(m_lowMotor[pad]), MotorSpeed(m_highMotor[pad]));
        m_lowMotor[pad] = 0.0f;
        m_highMotor[pad] = 0.0f;
    }
}

// Forgets held keys, pad state and pending vibration, then polls at once so that queries have
// fresh state. The motors themselves change at the next UpdateVibration.
void InputMgr::Reset()
{
    std::memset(m_keyboardMouse.keys, 0, sizeof m_keyboardMouse.keys);
    std::memset(m_keyboardMouse.prevKeys, 0, sizeof m_keyboardMouse.prevKeys);
    m_pads.Clear();
    m_vibration.clear();
    std::fill(std::begin(m_lowMotor), std::end(m_lowMotor), 0.0f);
    std::fill(std::begin(m_highMotor), std::end(m_highMotor), 0.0f);
    Update();
}

int InputMgr::AcquireDevices()
{
    return m_keyboardMouse.Acquire();
}

void InputMgr::Shutdown()
{
    if (m_devices) {
        for (int pad = 0; pad < kMaxPads; ++pad)
            m_devices->SetPadVibration(pad, 0, 0);
    }
    // Opened on the source's raw pointer, so it is closed before the source is destroyed.
    m_keyboardMouse.Close();
    m_keyboardMouse = KeyboardMouseDevices();
    m_devices.reset();
    m_actions.clear();
    m_vibration.clear();
    m_backBufferWidth = m_backBufferHeight = 0;
}

int InputMgr::ConnectedPadCount() const
{
    int n = 0;
    for (int pad = 0; pad < kMaxPads; ++pad)
        if (m_pads.Connected(pad))
            ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Actions

const InputAction* InputMgr::FindAction(std::string_view name) const
{
    for (const InputAction& a : m_actions)
        if (a.name == name)
            return &a;
    return nullptr;
}

InputAction& InputMgr::FindOrAddAction(std::string_view name)
{
    for (InputAction& a : m_actions)
        if (a.name == name)
            return a;
    return AppendAction(name);
}

// Does not look for the name first: a second action of the same name would be hidden behind the
// first in FindAction, so callers check beforehand. The reference lasts until the next append,
// which may move the list.
InputAction& InputMgr::AppendAction(std::string_view name)
{
    InputAction& a = m_actions.emplace_back();
    a.name = std::string(name);
    a.checkValue = ++g_actionCheckCounter;
    a.index = static_cast<int32_t>(m_actions.size() - 1);
    a.owner = this;
    return a;
}

void InputMgr::LoadActions()
{
    LoadActionsFrom(ToNativePath(kInputSettingsPath));
}

namespace {

// Larger files are not input settings; refusing them bounds the memory a bad file can take.
constexpr std::streamoff kMaxSettingsBytes = 16 << 20;

// A cursor over the file's bytes that reads the way formatted stream input does.
struct ByteReader {
    const std::string& data;
    size_t pos = 0;

    static bool Space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    void SkipSpace()
    {
        while (pos < data.size() && Space(static_cast<unsigned char>(data[pos])))
            ++pos;
    }
    bool AtEnd() const { return pos >= data.size(); }
    // Whitespace, then a run of non-whitespace; false when the file ends first.
    bool Token(std::string& out)
    {
        SkipSpace();
        size_t start = pos;
        while (pos < data.size() && !Space(static_cast<unsigned char>(data[pos])))
            ++pos;
        out.assign(data, start, pos - start);
        return pos > start;
    }
    // Whitespace, then an optionally signed decimal integer that fits in int32.
    bool Int(int32_t& out)
    {
        SkipSpace();
        size_t p = pos;
        bool negative = false;
        if (p < data.size() && (data[p] == '+' || data[p] == '-'))
            negative = data[p++] == '-';
        int64_t v = 0;
        size_t digits = 0;
        while (p < data.size() && data[p] >= '0' && data[p] <= '9') {
            v = v * 10 + (data[p++] - '0');
            // The magnitude may reach 2147483648 because -2147483648 is a valid int32; the range
            // check below turns the positive one away. Stopping here keeps a long run of digits
            // from overflowing v.
            if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1)
                return false;
            ++digits;
        }
        if (digits == 0)
            return false;
        v = negative ? -v : v;
        if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
            return false;
        out = static_cast<int32_t>(v);
        pos = p;
        return true;
    }
    // Builds the value from the highest byte down, so the machine's byte order does not matter: 0A
    // 00 00 00 gives 10. The caller makes sure that four bytes exist at this offset.
    int32_t Int32LE(size_t at) const
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
        return static_cast<int32_t>(v);
    }
};

}  // namespace

// Reads a text header ("InputTag", version 1, record count), then records of a name, one separator
// byte and 32 binary bytes. Problems are reported on stderr: a bad header ends the load, a short
// file keeps the records read so far, and an invalid binding becomes none while the other slots of
// its action stand.
void InputMgr::LoadActionsFrom(const std::string& path)
{
    const char* file = path.c_str();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened; no named input actions\n", file);
        return;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxSettingsBytes) {
        std::fprintf(stderr, "%s: not an input settings file (size); ignored\n", file);
        return;
    }
    in.seekg(0, std::ios::beg);
    std::string data(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(data.data(), size)) {
        std::fprintf(stderr, "%s: cannot be read; no named input actions\n", file);
        return;
    }

    ByteReader r{data};
    std::string tag;
    if (!r.Token(tag) || tag != "InputTag") {
        std::fprintf(stderr, "%s: does not start with \"InputTag\"; ignored\n", file);
        return;
    }
    int32_t version = 0;
    if (!r.Int(version) || version != 1) {
        std::fprintf(stderr, "%s: version is not 1; ignored\n", file);
        return;
    }

    // Cleared after the tag and version are accepted, so a file that fails those leaves the
    // present actions in place. From here on a bad count means an empty list.
    m_actions.clear();  // the check-value counter keeps counting

    int32_t count = 0;
    if (!r.Int(count) || count < 0) {
        std::fprintf(stderr, "%s: bad record count; no named input actions\n", file);
        return;
    }

    // Each name is looked up once in a table of the names read so far, so the load takes time in
    // proportion to the file, however many records it holds.
    std::unordered_map<std::string, size_t> byName;
    // The count comes from the file, so the reservation is held to what the remaining bytes could
    // contain: with 340 bytes left, a count of 2000000000 reserves room for 10 names.
    byName.reserve(std::min<size_t>(static_cast<size_t>(count), (r.data.size() - r.pos) / 34));  // 34: a shortest record
    int32_t loaded = 0;
    int invalid = 0;
    std::string firstInvalid;
    std::string name;
    for (; loaded < count; ++loaded) {
        // name, one separator byte, then four (kind, code) pairs
        size_t recordStart = r.pos;
        // The separator and 4 pairs of 8 bytes have to follow the name. Checking this before
        // anything is added means that a record cut short creates no action and that the reads
        // below stay within the data.
        if (!r.Token(name) || r.data.size() - r.pos < 1 + 32) {
            r.pos = recordStart;
            break;
        }
        // Steps over exactly one byte. Skipping a run of whitespace would lose data, since the
        // binary bytes that follow can have the same values as whitespace characters.
        size_t at = r.pos + 1;
        r.pos = at + 32;
        // The size before appending is the position the new action will get; positions are stored
        // because appending can move the actions. For records Jump, Fire, Jump, the third finds
        // position 0 and overwrites its four bindings, so three records leave two actions.
        const auto [slotOfName, isNew] = byName.try_emplace(name, m_actions.size());
        InputAction& action = isNew ? AppendAction(name) : m_actions[slotOfName->second];
        for (int slot = 0; slot < 4; ++slot) {
            // The slots are in ActionSlot order: up, down, left, right. Slot 2 has its kind at
            // byte 16 and its code at byte 20.
            DeviceBinding b{r.Int32LE(at + 8u * slot), r.Int32LE(at + 8u * slot + 4)};
            // A none binding may carry a leftover code; zeroing it first lets it pass the check
            // instead of being counted as invalid.
            if (b.kind == kInputNone)
                b.code = 0;
            if (!IsValidActionBinding(b)) {
                if (invalid++ == 0) {
                    firstInvalid = "action \"" + EscapeForMessage(name) + "\" binding " + std::to_string(slot) +
                                   " (kind " + std::to_string(b.kind) + ", code " +
                                   std::to_string(b.code) + ")";
                }
                b = DeviceBinding{};
            }
            action.bindings[slot] = b;
        }
    }

    if (loaded < count) {
        std::fprintf(stderr, "%s: ends after %d of %d records; the rest are missing\n", file,
                     loaded, count);
    } else {
        r.SkipSpace();
        if (!r.AtEnd())
            std::fprintf(stderr, "%s: more data than its %d records; the rest is ignored\n", file,
                         count);
    }
    if (invalid > 0)
        std::fprintf(stderr, "%s: %d invalid bindings set to none, the first in %s\n", file,
                     invalid, firstInvalid.c_str());
}

// ---------------------------------------------------------------------------------------------
// Device queries

namespace {

bool MouseButtonValid(int32_t code) { return code >= 0 && code < kMouseButtonBytes; }

}  // namespace

bool InputMgr::DeviceDown(int32_t kind, int32_t code, int pad) const
{
    const KeyboardMouseDevices& km = m_keyboardMouse;
    switch (kind) {
    case kInputKey:
        return km.KeyDown(code);
    case kInputMouseButton:
        return MouseButtonValid(code) && (km.mouse.buttons[code] & 0x80);
    case kInputMouseCursor:
        return km.mouse.x != 0 || km.mouse.y != 0;
    case kInputPadButton: {
        uint16_t mask = PadButtonMaskFromNumber(code);
        return mask && m_pads.ButtonDown(pad, mask);
    }
    case kInputPadStick: {
        Vector2 v = m_pads.StickVector(pad, code);
        return v.x != 0.0f || v.y != 0.0f;
    }
    case kInputPadTrigger:
        return m_pads.TriggerValue(pad, code) != 0.0f;
    default:
        return false;
    }
}

bool InputMgr::DevicePressed(int32_t kind, int32_t code, int pad) const
{
    const KeyboardMouseDevices& km = m_keyboardMouse;
    switch (kind) {
    case kInputKey:
        return km.KeyDown(code) && !km.KeyWasDown(code);
    case kInputMouseButton:
        return MouseButtonValid(code) && (km.mouse.buttons[code] & 0x80) &&
               !(km.prevMouse.buttons[code] & 0x80);
    case kInputMouseCursor:
        // Each axis has its own edge. Going from movement (5, 0) to (0, 3) is a press because y
        // started, and for DeviceReleased also a release because x stopped.
        return (km.mouse.x != 0 && km.prevMouse.x == 0) || (km.mouse.y != 0 && km.prevMouse.y == 0);
    case kInputPadButton: {
        uint16_t mask = PadButtonMaskFromNumber(code);
        return mask && m_pads.ButtonDown(pad, mask) && !m_pads.ButtonWasDown(pad, mask);
    }
    case kInputPadStick:
        return m_pads.StickPressed(pad, code);
    case kInputPadTrigger:
        return m_pads.TriggerPressed(pad, code);
    default:
        return false;
    }
}

bool InputMgr::DeviceReleased(int32_t kind, int32_t code, int pad) const
{
    const KeyboardMouseDevices& km = m_keyboardMouse;
    switch (kind) {
    case kInputKey:
        return !km.KeyDown(code) && km.KeyWasDown(code);
    case kInputMouseButton:
        // The code check comes first, so an invalid button is neither read from the arrays nor
        // taken for one that was let go.
        return MouseButtonValid(code) && !(km.mouse.buttons[code] & 0x80) &&
               (km.prevMouse.buttons[code] & 0x80);
    case kInputMouseCursor:
        return (km.mouse.x == 0 && km.prevMouse.x != 0) || (km.mouse.y == 0 && km.prevMouse.y != 0);
    case kInputPadButton: {
        uint16_t mask = PadButtonMaskFromNumber(code);
        return mask && !m_pads.ButtonDown(pad, mask) && m_pads.ButtonWasDown(pad, mask);
    }
    case kInputPadStick:
        return m_pads.StickReleased(pad, code);
    case kInputPadTrigger:
        return m_pads.TriggerReleased(pad, code);
    default:
        return false;
    }
}

// Gives one strength per input for the action axes, without direction: cursor movement (3, 4)
// reads as 5, and a stick as the length of its vector. Cursor movement is not limited to 1.
float InputMgr::DeviceValue(int32_t kind, int32_t code, int pad) const
{
    switch (kind) {
    case kInputKey:
    case kInputMouseButton:
    case kInputPadButton:
        return DeviceDown(kind, code, pad) ? 1.0f : 0.0f;
    case kInputMouseCursor: {
        float x = static_cast<float>(m_keyboardMouse.mouse.x);
        float y = static_cast<float>(m_keyboardMouse.mouse.y);
        return std::sqrt(x * x + y * y);
    }
    case kInputPadStick:
        return m_pads.StickVector(pad, code).Length();
    case kInputPadTrigger:
        return m_pads.TriggerValue(pad, code);
    default:
        return 0.0f;
    }
}

// An input with a single value fills both components, so a caller can read x or y: a held key
// gives (1, 1), which is not a direction. Cursor and stick keep their separate components.
Vector2 InputMgr::DeviceAxis(int32_t kind, int32_t code, int pad) const
{
    switch (kind) {
    case kInputKey:
    case kInputMouseButton:
    case kInputPadButton:
        return DeviceDown(kind, code, pad) ? Vector2(1.0f, 1.0f) : Vector2(0.0f, 0.0f);
    case kInputMouseCursor:
        return Vector2(static_cast<float>(m_keyboardMouse.mouse.x),
                       static_cast<float>(m_keyboardMouse.mouse.y));
    case kInputPadStick:
        return m_pads.StickVector(pad, code);
    case kInputPadTrigger: {
        float v = m_pads.TriggerValue(pad, code);
        return Vector2(v, v);
    }
    default:
        return Vector2(0.0f, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Vibration

void InputMgr::AddVibration(const VibrationRequest& request)
{
    // A request for a pad that does not exist is dropped without a message.
    if (PadStates::ValidPad(request.pad))
        m_vibration.push_back(request);
}

// Adds to the sums that the next UpdateVibration sends, so levels from several callers combine.
// They are clamped there, not here: 0.7 and 0.6 give full speed.
void InputMgr::AddMotorLevels(int pad, float low, float high)
{
    if (!PadStates::ValidPad(pad))
        return;
    m_lowMotor[pad] += low;
    m_highMotor[pad] += high;
}
