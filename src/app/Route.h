#pragma once
// The main window's page. Where an optional route is passed, none means:
// keep the current page.
namespace zumbly {

enum class Route { myPets, create, settings };

} // namespace zumbly
