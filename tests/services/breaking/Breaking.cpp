// What the include check must refuse: a service that reaches into the user
// interface and into a back end, the second spelled as the preprocessor allows.
// clang-format off
#include "platform/services/SoundOutput.h"
#include "ui/SoundStarts.h"
#  include <platform/qt/QtSound.h>
// clang-format on
