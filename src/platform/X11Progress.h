#pragma once
// How far the X server has worked through the app's requests: it answers in
// order, so a reply means every request sent before it has been processed.
// Round trips the app makes anyway (the main loop's input query) note their
// replies here; a buffer the server reads from can then be reused without a
// round trip of its own.
namespace zumbly::X11Progress {

// The reply to request `sequence` has arrived.
void replied(unsigned int sequence);
// Whether request `sequence` has surely been processed.
bool processed(unsigned int sequence);

} // namespace zumbly::X11Progress
