#pragma once

namespace vestrio {

// True when the display's only GL is Mesa's software rasteriser (llvmpipe, e.g. under a virtual
// display or on a machine without a GPU driver). There, painting the page through GL costs far more
// than painting it on the processor: every new kind of shape compiles shaders on the CPU.
bool gl_logiciel();

}  // namespace vestrio
