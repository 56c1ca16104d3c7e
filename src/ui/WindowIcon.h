#pragma once

#include <QIcon>

// The program's icon for its windows, built from pixels compiled into the program: decoding a
// PNG would first load the metadata of every image-format plugin installed, which costs more at
// start-up than building the rest of the window.
QIcon WindowIcon();
