#pragma once
// The keys and buttons held during a pointer event, and the tests that compare them whole.
// The members keep the bit numbers the game's key tests were designed around (0 to 6), so that
// a state can be compared as its bits.

#include <cstdint>
#include <initializer_list>

enum class TShiftKey : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftKey> keys)
    {
        for (const TShiftKey key : keys)
            Include(key);
    }

    constexpr unsigned Bits() const { return Members; }
    constexpr bool Empty() const { return Members == 0; }
    constexpr bool Contains(TShiftKey key) const { return (Members & BitOf(key)) != 0; }

    // A key outside the seven members adds and removes nothing.
    constexpr TShiftState& Include(TShiftKey key)
    {
        Members = static_cast<uint8_t>(Members | BitOf(key));
        return *this;
    }
    constexpr TShiftState& Exclude(TShiftKey key)
    {
        Members = static_cast<uint8_t>(Members & ~BitOf(key));
        return *this;
    }

    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    static constexpr unsigned MemberCount = 7;

    static constexpr unsigned BitOf(TShiftKey key)
    {
        const auto number = static_cast<unsigned>(key);
        return number < MemberCount ? 1u << number : 0u;
    }

    uint8_t Members = 0;
};

// True when the state holds that key and nothing else.
constexpr bool OnlyKeyDown(TShiftState shift, TShiftKey key)
{
    return shift == TShiftState{key};
}

// True when the state holds those two keys and nothing else; the same key twice means that
// key alone.
constexpr bool OnlyKeysDown(TShiftState shift, TShiftKey key1, TShiftKey key2)
{
    return shift == TShiftState{key1, key2};
}

constexpr bool NoKeyDown(TShiftState shift)
{
    return shift.Empty();
}
