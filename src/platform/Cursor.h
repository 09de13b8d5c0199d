#pragma once
// The mouse cursor's location in y-up global points; tests replace it.
#include <QPointF>

namespace zumbly {

class Cursor {
public:
    virtual ~Cursor() = default;
    virtual QPointF location() const = 0;

    static Cursor& shared();
    static void setShared(Cursor* cursor); // nullptr restores the system cursor
};

class SystemCursor final : public Cursor {
public:
    QPointF location() const override;
};

class ManualCursor final : public Cursor {
public:
    QPointF location() const override { return point; }
    QPointF point;
};

} // namespace zumbly
