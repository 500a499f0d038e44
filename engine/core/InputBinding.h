#pragma once
// A binding: a value naming one device input ("SPACE", "X_BTN_A", "X_THB_LEFT", "MOUSE_LEFT", ...)
// or a named action of the input settings file, set from its name and asked per player.
// Components publish bindings as properties whose text is the binding's name.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/InputAction.h"
#include "engine/core/InputMgr.h"
#include "engine/core/Maths.h"
#include "engine/core/Property.h"

class InputBinding {
public:
    // Binds nothing: never held, axis (0, 0).
    InputBinding() = default;
    // kind 7, then SetName(name).
    explicit InputBinding(std::string_view name);

    // Stores the name and resolves it (a named action first, else a device input). When it names
    // nothing, returns false and keeps the previous kind and code; the name is replaced anyway.
    bool SetName(std::string_view name);
    const std::string& GetName() const { return m_name; }
    int32_t Kind() const { return m_kind; }
    int32_t Code() const { return m_code; }

    // Caches the index and check value of the action with the binding's name (-1 and 0xffff
    // when there is none).
    void ResolveAction() const;

    // Per player (pad) 0-3; keyboard and mouse inputs answer the same for every player.
    bool IsDown(int pad) const;
    bool IsPressed(int pad) const;
    bool IsReleased(int pad) const;
    Vector2 GetAxis(int pad) const;

    // The named action this binding resolves to, or null.
    const InputAction* Action() const;

private:
    static constexpr int32_t kNoCheckValue = 0xffff;

    int32_t m_kind = kInputNone;
    int32_t m_code = 0;
    std::string m_name;
    mutable int32_t m_actionIndex = -1;
    mutable int32_t m_actionCheck = kNoCheckValue;
};

// Published as code 17; the text is the binding's name, and reading builds a binding from it.
template <>
struct DefaultPropertyCode<InputBinding> {
    static constexpr int32_t value = kPropInputBinding;
};

template <>
struct PropertyCodec<InputBinding, kPropInputBinding> {
    static void Write(const InputBinding& v, std::string& out, std::stringstream&) { out = v.GetName(); }
    static bool Read(std::string_view text, std::stringstream&, InputBinding& v)
    {
        v = InputBinding(text);
        return true;
    }
};
