// inputc: writes the input settings file (Assets/Input.stn) from a readable list of actions.
//
//   inputc SOURCE OUTPUT
//
// Source format, one action per line:
//
//   # comment (from '#' to the end of the line)
//   NAME  up=INPUT  down=INPUT  left=INPUT  right=INPUT
//
// NAME is the action's name as bindings refer to it: any run of non-blank characters, compared
// exactly (case matters). INPUT is a device name as bindings take it, in any case: a key name
// (W, SPACE, ENTER, UP_ARROW, NUMPAD_8, \ ...), a pad button (X_BTN_A, X_BTN_PAD_UP ...), a stick
// (X_THB_LEFT, X_THB_RIGHT), a trigger (X_TGR_LEFT, X_TGR_RIGHT), a mouse button (MOUSE_LEFT,
// MOUSE_RIGHT, MOUSE_MID) or MOUSE_CURSOR; "none" binds nothing. The slot name is everything
// before the first '=', so "up==" binds the "=" key. Slots left out bind nothing. An action's
// axis reads y = up - down and x = right - left.
//
// Any error (an unknown slot or input, a slot given twice, an action given twice) is reported as
// FILE:LINE: message and nothing is written. The output is written beside its final name and
// renamed into place, so a failed run never leaves a half-written file.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/InputMgr.h"

namespace {

struct Action {
    std::string name;
    DeviceBinding bindings[4];
};

const char* const kSlotNames[4] = {"up", "down", "left", "right"};

bool ParseSource(const std::string& path, std::vector<Action>& actions)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened\n", path.c_str());
        return false;
    }
    bool ok = true;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name))
            continue;
        auto fail = [&](const std::string& message) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), lineNo, message.c_str());
            ok = false;
        };
        bool duplicate = false;
        for (const Action& a : actions)
            duplicate = duplicate || a.name == name;
        if (duplicate) {
            fail("action \"" + name + "\" is already defined");
            continue;
        }
        Action action;
        action.name = name;
        bool given[4] = {};
        std::string word;
        while (words >> word) {
            size_t eq = word.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == word.size()) {
                fail("expected SLOT=INPUT, found \"" + word + "\"");
                continue;
            }
            std::string slotName = word.substr(0, eq);
            std::string input = word.substr(eq + 1);
            int slot = -1;
            for (int i = 0; i < 4; ++i)
                if (slotName == kSlotNames[i])
                    slot = i;
            if (slot < 0) {
                fail("unknown slot \"" + slotName + "\" (up, down, left or right)");
                continue;
            }
            if (given[slot]) {
                fail("slot \"" + slotName + "\" given twice");
                continue;
            }
            given[slot] = true;
            if (input == "none")
                continue;
            DeviceBinding b = InputMgr::LookupDeviceName(input);
            if (b.kind == kInputNone) {
                fail("unknown input \"" + input + "\"");
                continue;
            }
            action.bindings[slot] = b;
        }
        actions.push_back(action);
    }
    return ok;
}

void PutInt32(std::string& out, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

bool WriteSettings(const std::string& path, const std::vector<Action>& actions)
{
    std::string out = "InputTag 1 " + std::to_string(actions.size()) + "\n";
    for (const Action& a : actions) {
        out += a.name;
        out += ' ';  // exactly one separator byte before the raw bindings
        for (const DeviceBinding& b : a.bindings) {
            PutInt32(out, b.kind);
            PutInt32(out, b.code);
        }
        out += '\n';
    }
    std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot be replaced\n", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: inputc SOURCE OUTPUT\n");
        return 2;
    }
    std::vector<Action> actions;
    if (!ParseSource(argv[1], actions))
        return 1;
    return WriteSettings(argv[2], actions) ? 0 : 1;
}
