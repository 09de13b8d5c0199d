#pragma once
// A button in the brand colours: white semibold label on a diagonal
// gradient through BrandStore::colors(), 32 points high, rounded.
class QAbstractButton;

namespace quorix {

class BrandButtonStyle {
public:
    static void apply(QAbstractButton* button);
};

} // namespace quorix
