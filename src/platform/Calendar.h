#pragma once
// The hour of the user's current local time; tests replace it.

namespace zumbly {

class Calendar {
public:
    virtual ~Calendar() = default;
    virtual int currentHour() const = 0; // 0...23

    static Calendar& shared();
    static void setShared(Calendar* calendar); // nullptr restores the system calendar
};

class SystemCalendar final : public Calendar {
public:
    int currentHour() const override;
};

class FixedCalendar final : public Calendar {
public:
    explicit FixedCalendar(int hour) : hour(hour) {}
    int currentHour() const override { return hour; }
    int hour;
};

} // namespace zumbly
