// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal rounding of a double's exact binary value.
#pragma once

namespace nivra {

// The double nearest to the decimal with `decimals` places that lies nearest to the exact value
// of v, ties to even. Never negative zero. `decimals` is 0 to 17.
double round_decimals(double v, int decimals);

} // namespace nivra
