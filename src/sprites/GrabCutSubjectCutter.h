#pragma once
// The built-in subject cutter: GrabCut on a small copy of the photo, seeded
// from how far each colour stands out from the border's, cleaned up with
// morphology and connected components. It lives here rather than in platform/ because it is
// plain image processing (OpenCV core and imgproc, linked privately), not a
// service of the desktop.
#include "sprites/SubjectCutter.h"

namespace zumbly {

class GrabCutSubjectCutter final : public SubjectCutter {
public:
    // Longer side of the working copy: the sprite is a few dozen pixels, so
    // the mask needs far less detail than the photo has.
    static constexpr int kDefaultWorkSide = 112;
    explicit GrabCutSubjectCutter(int workSide = kDefaultWorkSide) : m_workSide(workSide) {}
    std::optional<QImage> cutOut(const QImage& photo) const override;
    // Where the subject is: a Format_Grayscale8 image of the photo's size,
    // 255 on the subject, 0 elsewhere, partial on its soft edge; null when
    // there is no clear subject.
    QImage subjectMask(const QImage& photo) const;
    // `photo` with `mask` (as subjectMask gives) as its alpha, cropped to
    // the subject; nothing for a null or empty mask.
    static std::optional<QImage> masked(const QImage& photo, const QImage& mask);

private:
    int m_workSide;
};

} // namespace zumbly
