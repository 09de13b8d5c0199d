/*
 * Lists the eleven states a pet can take, as a scoped enumeration.
 */
#pragma once

namespace zumbly {

// Being scoped, values are written as PetState::walk and never convert implicitly to int.
enum class PetState { idle, walk, sit, sleep, wave, happy, dangle, fall, land, cry, jump };

} // namespace zumbly
