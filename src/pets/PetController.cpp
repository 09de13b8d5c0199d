/*
 * Runs one desktop pet as a time-stepped state machine. The constructor builds its panel and view,
 * drops the pet at a random x on the main screen and starts it with a jump. Each tick then
 * advances the current state, applies falling, napping, chatter and petting, and moves the panel.
 * Positions are points with y growing upward: x is the sprite's centre, y its feet, and the
 * visible frame's minY is the floor. Mouse handlers turn a drag into dangling and a release into a
 * throw, fire() pairs an event's sound with its message, and a shared wake handler plus
 * MouseScope's depth count let clicks restart the main loop and defer deletion.
 */
#include "pets/PetController.h"

#include "pets/PetView.h"
#include "pets/PetWindow.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Random.h"
#include "platform/UserText.h"
#include "sprites/PetDefinition.h"
#include "store/Settings.h"
#include "store/Sound.h"

#include <algorithm>
#include <cmath>

namespace zumbly {

namespace {

// In the pet's coordinates minY is the floor it stands on and maxY the top of the frame.
double minX(const QRectF& r) { return r.x(); }
double maxX(const QRectF& r) { return r.x() + r.width(); }
double minY(const QRectF& r) { return r.y(); }
double maxY(const QRectF& r) { return r.y() + r.height(); }

// Empty text also counts as blank under all_of, so it is never spoken or offered as a phrase.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// A function-local static: one handler shared by every controller, empty until setWakeHandler sets
// it.
std::function<void()>& wakeHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

PetController::PetController(std::shared_ptr<const PetDefinition> pet, QObject* parent)
    : QObject(parent)
    , pet(std::move(pet))
{
    Random& random = Random::shared();
    window = new PetWindow();
    view = new PetView(window);
    view->controller = this;
    // A random blink offset keeps pets made together from blinking in step; the first remark comes
    // 25 to 45 seconds in.
    blinkPhase = random.uniform(0, 3);
    nextChatter = random.uniform(25, 45);
    // Starting at the cursor keeps the first tick from counting the cursor's whole offset as
    // petting travel.
    lastMouse = Cursor::shared().location();
    dragSamples.reserve(16);
    // Filled in Pose::Image order (base, closed, stepA, stepB), so drawing can index images_ by
    // the pose's image.
    const QImage* images[] = {&this->pet->baseImage(), &this->pet->closedImage(), &this->pet->stepA(),
                              &this->pet->stepB()};
    for (int i = 0; i < 4; ++i)
        images_[i] = premultiplied(*images[i]);

    const Screens& screens = Screens::shared();
    if (screens.count() > 0) {
        // A negative mainIndex falls back to screen 0. x lands 120 points in from each side; a
        // frame 0..1440 gives 120..1320, and a frame narrower than 241 points raises the upper
        // bound to lo + 1.
        const QRectF f = screens.at(std::max(0, screens.mainIndex())).visibleFrame;
        x = random.uniform(minX(f) + 120, std::max(minX(f) + 121, maxX(f) - 120));
        y = minY(f);
    }
    facing = random.sign();
    applySize();
    // The 0.55-second jump ends in tick's default branch, which settles it into idle.
    setState(PetState::jump, 0.55);
    if (!Settings::shared().hidden())
        window->orderFrontRegardless();
    // Wakes the main loop so the opening jump is animated at full rate.
    wakeLoop();
}

PetController::~PetController() { delete window; }

void PetController::setWakeHandler(std::function<void()> handler) { wakeHandler() = std::move(handler); }

void PetController::wakeLoop()
{
    if (wakeHandler())
        wakeHandler()();
}

// Inside a mouse handler deletion is only flagged; the last MouseScope to end calls deleteLater.
void PetController::dismiss()
{
    window->orderOut();
    window->close();
    if (mouseDepth_ > 0)
        pendingDelete_ = true;
    else
        deleteLater();
}

MouseScope::MouseScope(PetController* c)
    : c_(c)
{
    if (c)
        ++c->mouseDepth_;
}

MouseScope::~MouseScope()
{
    if (!c_)
        return;
    // The QPointer turns null if the controller is already gone, so the destructor then does
    // nothing.
    if (--c_->mouseDepth_ == 0 && c_->pendingDelete_)
        c_->deleteLater();
}

// Art pixels times px, the points per art pixel set by applySize.
double PetController::halfWidth() const { return pet->base().width() * px * 0.5; }
double PetController::spriteHeight() const { return pet->base().height() * px; }

void PetController::setState(PetState s, double duration)
{
    state = s;
    stateTime = 0;
    stateDuration = duration;
}

std::optional<ScreenInfo> PetController::screen() const
{
    const ScreenLayout& layout = Screens::shared().layout();
    const int i = layout.indexAt(screenPoint());
    if (i < 0)
        return std::nullopt;
    return layout.info(i);
}

// Moving the fall peak, last pointer, press point and drag samples with y keeps fall height,
// petting travel and throw speed free of a jump from the shifted origin.
void PetController::shiftY(double dy)
{
    y += dy;
    fallTopY += dy;
    lastMouse.ry() += dy;
    mouseDownPoint.ry() += dy;
    for (DragSample& s : dragSamples)
        s.p.ry() += dy;
}

void PetController::tick(double dt, double userIdle, QPointF mouse, bool buttonsDown)
{
    // A monitor unplugged mid-change can leave no screen for a moment.
    const std::optional<ScreenInfo> s = screen();
    if (!s)
        return;
    time += dt;
    stateTime += dt;
    const QRectF f = s->visibleFrame;
    const double half = halfWidth();
    Random& random = Random::shared();

    switch (state) {
    case PetState::walk:
        // Speed grows with the unit u: at u = 4 it is 4*4 + 24 = 40 points a second.
        facing = walkTarget > x ? 1 : -1;
        x += (4 * u + 24) * facing * dt;
        // Stops within 2 points of the target or at either side, clamped back inside, then idles
        // 1.5 to 4 seconds.
        if (std::abs(walkTarget - x) < 2 || x <= minX(f) + half || x >= maxX(f) - half) {
            x = std::min(maxX(f) - half, std::max(minX(f) + half, x));
            setState(PetState::idle, random.uniform(1.5, 4));
        }
        break;
    case PetState::sleep:
        // Wakes only with input in the last 1.5 seconds and after at least a second asleep.
        if (userIdle < 1.5 && stateTime > 1)
            wake();
        break;
    case PetState::dangle:
        break;
    case PetState::fall:
        // Constant downward acceleration of 2400 points/s²; fallTopY keeps the highest y reached
        // for landed().
        vy += -2400 * dt;
        x += vx * dt;
        y += vy * dt;
        fallTopY = std::max(fallTopY, y);
        // Hitting a side reflects the horizontal speed at half its size.
        if (x < minX(f) + half) {
            x = minX(f) + half;
            vx = std::abs(vx) * 0.5;
        }
        if (x > maxX(f) - half) {
            x = maxX(f) - half;
            vx = -std::abs(vx) * 0.5;
        }
        // Hitting the top turns the climb into a descent at 0.3 of its speed.
        if (y > maxY(f) - spriteHeight()) {
            y = maxY(f) - spriteHeight();
            vy = -std::abs(vy) * 0.3;
        }
        if (y <= minY(f)) {
            y = minY(f);
            landed(minY(f));
        }
        break;
    default:
        // Idle and sit choose anew through pickNext; other timed states settle into a 1 to 3
        // second idle.
        if (stateTime >= stateDuration) {
            if (state == PetState::idle || state == PetState::sit)
                pickNext();
            else
                setState(PetState::idle, random.uniform(1, 3));
        }
        break;
    }

    // A grounded state more than half a point above the floor starts falling from there; smaller
    // drift is snapped onto the floor.
    if (state != PetState::dangle && state != PetState::fall) {
        if (y > minY(f) + 0.5) {
            setState(PetState::fall, 0);
            fallTopY = y;
        } else {
            y = minY(f);
        }
    }

    // A setting of 0 or less disables napping; only an idle, walking or sitting pet naps, and its
    // bubble is cleared.
    const double napAfter = Settings::shared().napAfterMinutes() * 60;
    if (napAfter > 0 && userIdle > napAfter
        && (state == PetState::idle || state == PetState::walk || state == PetState::sit)) {
        setState(PetState::sleep, 0);
        bubbleText.reset();
    }

    if (time > nextChatter) {
        // Rescheduled even when the pet is busy, so a busy pet skips that turn instead of speaking
        // late.
        nextChatter = time + random.uniform(60, 150);
        if (state == PetState::idle || state == PetState::sit || state == PetState::walk)
            say(randomPhrase());
    }

    // One tick adds at most a fast rub's travel: a pointer warped onto the
    // pet from across the screen is no rubbing.
    constexpr double kMaxRubPerTick = 60;
    // Travel over the pet with no button down accrues, decays at 140 points a second, and past 260
    // triggers petted(). A steady 300 points/s rub nets 160 points/s, so about 1.6 seconds of
    // rubbing.
    if (!buttonsDown && !mouseIsDown && hitTest(mouse))
        pettingDistance += std::min(kMaxRubPerTick, std::hypot(mouse.x() - lastMouse.x(), mouse.y() - lastMouse.y()));
    pettingDistance = std::max(0.0, pettingDistance - 140 * dt);
    lastMouse = mouse;
    if (pettingDistance > 260) {
        pettingDistance = 0;
        petted();
    }

    // The panel takes mouse events only over the pet's opaque pixels or during a press, so clicks
    // elsewhere pass through; the setter is called only on a change.
    const bool over = mouseIsDown || hitTest(mouse);
    if (window->ignoresMouseEvents() == over)
        window->setIgnoresMouseEvents(!over);

    placePanel();
    view->setNeedsDisplay();
}

// The soonest of chatter, the state's end, the nap threshold and the bubble's fade, capped at 10
// seconds, then narrowed by nextLook to the first visible pose change.
double PetController::nextChange(double userIdle) const
{
    switch (state) {
    case PetState::idle:
    case PetState::sit:
    case PetState::sleep:
        break;
    default: // moving, hopping or showing an effect
        return 0;
    }
    // A held button or unspent petting distance, which decays each tick, needs every frame.
    if (mouseIsDown || pettingDistance > 0)
        return 0;
    // Checks that pass only once a value is over its mark wait a moment past it.
    constexpr double kPast = 1e-3;
    // Chatter due at 100 with time at 95 gives 5.001, landing just past tick's time > nextChatter
    // test.
    double next = nextChatter - time + kPast;
    if (state == PetState::sleep) {
        if (userIdle < 1.5) // the user is back: awake once it has slept a second
            next = std::min(next, 1 - stateTime + kPast);
    } else {
        // No kPast: tick's test is stateTime >= stateDuration, which an exact wait already meets.
        next = std::min(next, stateDuration - stateTime);
        const double napAfter = Settings::shared().napAfterMinutes() * 60;
        if (napAfter > 0)
            next = std::min(next, napAfter - userIdle + kPast);
    }
    if (bubbleText && bubbleUntil > time) {
        // It grows in and fades out at every frame; in between it stands.
        if (time - bubbleStart < kBubbleGrow || bubbleUntil - time <= kBubbleFade)
            return 0;
        next = std::min(next, bubbleUntil - kBubbleFade - time);
    }
    // Nothing waits longer than this without a look (the scan below is
    // bounded by it).
    next = std::clamp(next, 0.0, 10.0);
    // A zero wait means something is already due.
    return next > 0 ? nextLook(next) : 0;
}

void PetController::pickNext()
{
    Random& random = Random::shared();
    const std::optional<ScreenInfo> s = screen();
    const QRectF f = s ? s->visibleFrame : QRectF();
    const double r = random.unit();
    // Roaming: below 0.5 walks to a random x kept 10 points inside the sides; a target within 80
    // points falls through to the idle branch. From 0.5 idles 2 to 5 s, from 0.75 sits 4 to 10 s,
    // from 0.95 jumps.
    if (Settings::shared().roam()) {
        if (r < 0.5) {
            const double half = halfWidth();
            const double lo = minX(f) + half + 10;
            const double hi = std::max(lo + 1, maxX(f) - half - 10);
            const double t = random.uniform(lo, hi);
            if (std::abs(t - x) > 80) {
                walkTarget = t;
                setState(PetState::walk, 0);
                return;
            }
        }
        if (r < 0.75)
            setState(PetState::idle, random.uniform(2, 5));
        else if (r < 0.95)
            setState(PetState::sit, random.uniform(4, 10));
        else
            setState(PetState::jump, 0.55);
        return;
    }
    // Without roaming: 60% idle and 40% sit, each for 3 to 8 seconds.
    const PetState next = r < 0.6 ? PetState::idle : PetState::sit;
    setState(next, random.uniform(3, 8));
}

void PetController::landed(double floorY)
{
    const double drop = fallTopY - floorY;
    vx = 0;
    vy = 0;
    // A drop of over 2.2 sprite heights cries with a message: at a 64-point sprite, over 140.8
    // points. Shorter drops squash for 0.3 s with only the drop sound.
    if (drop > spriteHeight() * 2.2) {
        setState(PetState::cry, 2.8);
        fire(PetEvent::drop, false);
        fire(PetEvent::cry, true);
    } else {
        setState(PetState::land, 0.3);
        fire(PetEvent::drop, false);
    }
}

void PetController::wake()
{
    setState(PetState::jump, 0.55);
    fire(PetEvent::wake, true);
}

void PetController::greet()
{
    wakeLoop();
    // A greeting to a sleeper wakes it instead of waving.
    if (state == PetState::sleep) {
        wake();
        return;
    }
    setState(PetState::wave, 1.5);
    fire(PetEvent::hi, true);
}

void PetController::petted()
{
    switch (state) {
    case PetState::idle:
    case PetState::walk:
    case PetState::sit:
    case PetState::sleep:
    case PetState::land:
        setState(PetState::happy, 2.4);
        fire(PetEvent::happy, true);
        break;
    case PetState::happy:
        // Petting an already happy pet extends it to at least 1.5 s from now instead of restarting
        // it.
        stateDuration = std::max(stateDuration, stateTime + 1.5);
        break;
    default:
        break;
    }
}

void PetController::fire(PetEvent event, bool withMessage)
{
    Sound::play(Settings::shared().sound(event), false);
    // Every event plays its sound; only withMessage also says its message.
    if (withMessage)
        say(Settings::shared().message(event));
}

void PetController::say(const QString& text)
{
    // Bubbles off or blank text leave any current bubble as it is.
    if (!Settings::shared().bubbles())
        return;
    if (std::all_of(text.begin(), text.end(), isBlank))
        return;
    wakeLoop();
    bubbleText = text;
    bubbleStart = time;
    // 2.6 s plus 0.06 s per character: a 20-character remark shows for 3.8 s.
    bubbleUntil = time + 2.6 + 0.06 * double(UserText::length(text));
}

QString PetController::randomPhrase() const
{
    QStringList candidates;
    for (const QString& line : Settings::shared().phrases()) {
        if (!std::all_of(line.begin(), line.end(), isBlank))
            candidates << line;
    }
    const int hour = Calendar::shared().currentHour();
    // Before 4 both the morning and the late line are candidates; with no candidate at all the pet
    // says "Hi!".
    if (hour <= 10)
        candidates << QStringLiteral("Good morning! ☀️");
    if (hour < 4 || hour >= 22)
        candidates << QStringLiteral("It's late… sleep soon? 🌙");
    if (candidates.isEmpty())
        return QStringLiteral("Hi!");
    const int i = Random::shared().uniformInt(0, static_cast<int>(candidates.size()) - 1);
    return candidates.at(std::clamp(i, 0, static_cast<int>(candidates.size()) - 1));
}

void PetController::applySize()
{
    const std::optional<ScreenInfo> s = screen();
    const double scale = s ? s->scale : 1.0;
    const double p = Settings::shared().usableSizePercent();
    // target is the sprite height in device pixels: 84 points at 100% times the scale. px makes
    // each art pixel a whole number of device pixels: at scale 2, 100% and 16-pixel art, 168/16 =
    // 10.5 rounds to 11, so px = 5.5 and u = round(8.4)/2 = 4.
    const double target = scale * (p * 84 / 100);
    const int h = pet->base().height();
    const int w = pet->base().width();
    px = std::max(std::round(target / h), 1.0) / scale;
    u = std::max(std::round(target / 20), 1.0) / scale;
    const int width = static_cast<int>(std::round(std::max(260.0, w * px + 80)));
    const int height = static_cast<int>(std::round(9 * u + 1.15 * h * px + 110));
    window->setContentSize(QSize(width, height));
    view->setGeometry(window->rect()); // the whole window; the pet is drawn in the panel's frame
    // Clamping needs a known screen.
    if (s)
        clampToScreen(*s);
    placePanel();
    view->setNeedsDisplay();
}

void PetController::clampToScreen(const ScreenInfo& s)
{
    const QRectF f = s.visibleFrame;
    const double half = halfWidth();
    x = std::min(maxX(f) - half, std::max(minX(f) + half, x));
    y = std::min(maxY(f) - spriteHeight(), std::max(minY(f), y));
}

void PetController::placePanel()
{
    // The panel's bottom sits at the feet and its centre at x, rounded to whole points.
    window->setFrameOrigin(QPointF(std::round(x - window->frame().width() * 0.5), std::round(y)));
}

void PetController::mouseDragged()
{
    wakeLoop();
    const QPointF m = Cursor::shared().location();
    if (!isDragging) {
        const QPointF d = m - mouseDownPoint;
        // A press becomes a drag only past 4 points from mouseDownPoint; then the pet dangles and
        // says its pickup message.
        if (std::hypot(d.x(), d.y()) <= 4)
            return;
        isDragging = true;
        setState(PetState::dangle, 0);
        fire(PetEvent::pickup, true);
    }
    x = m.x();
    // The cursor holds the pet 0.9 of its height above the feet; samples older than 0.1 s are
    // dropped.
    y = m.y() - 0.9 * spriteHeight();
    const double now = Clock::shared().now();
    dragSamples.push_back({now, m});
    std::erase_if(dragSamples, [now](const DragSample& s) { return now - s.t > 0.1; });
    placePanel();
    view->setNeedsDisplay();
}

void PetController::mouseUp()
{
    wakeLoop();
    mouseIsDown = false;
    if (!isDragging) {
        // A release without a drag is a click, which greets.
        greet();
        return;
    }
    isDragging = false;
    // Only the motion of the last 0.1 s before the release counts: a flick
    // followed by a pause drops the pet instead of throwing it.
    const double now = Clock::shared().now();
    std::erase_if(dragSamples, [now](const DragSample& s) { return now - s.t > 0.1; });
    vx = 0;
    vy = 0;
    if (!dragSamples.empty()) {
        const DragSample& first = dragSamples.front();
        const DragSample& last = dragSamples.back();
        const double span = last.t - first.t;
        // Samples within 10 ms give no usable speed, so the pet just falls.
        if (span > 0.01) {
            vx = (last.p.x() - first.p.x()) / span;
            vy = (last.p.y() - first.p.y()) / span;
            const double speed = std::hypot(vx, vy);
            // Caps speed at 1800 points/s, keeping direction: a 3600-point/s flick halves both
            // components.
            if (speed > 1800) {
                vx *= 1800 / speed;
                vy *= 1800 / speed;
            }
        }
    }
    setState(PetState::fall, 0);
    // Starting at the release height lets an upward throw count its peak.
    fallTopY = y;
}

bool PetController::hitTest(QPointF point) const
{
    const PixelImage& base = pet->base();
    const double w = base.width() * px;
    const double h = base.height() * px;
    const double left = x - 0.5 * w;
    const double bottom = y + renderOffsetY;
    // A box test 2 points around the sprite, raised by the drawn lift, comes before the per-pixel
    // test.
    if (point.x() < left - 2 || point.x() > left + w + 2 || point.y() < bottom - 2 || point.y() > bottom + h + 2)
        return false;
    if (!window->isVisible())
        return false;
    // Columns mirror when the pet faces left; rows flip because art rows run top-down while y runs
    // up.
    int col = static_cast<int>((point.x() - left) / px);
    if (facing < 0)
        col = base.width() - col - 1;
    const int r = static_cast<int>((point.y() - bottom) / px);
    const int row = base.height() - r - 1;
    // Any opaque art pixel among the 3×3 around the point is a hit, a one-pixel margin.
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int cx = col + dc;
            const int cy = row + dr;
            if (cx >= 0 && cx < base.width() && cy >= 0 && cy < base.height() && base.pixel(cx, cy).a != 0)
                return true;
        }
    }
    return false;
}

} // namespace zumbly
