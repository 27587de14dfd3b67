// The video inputs of a camera (a capture card's tuner, composite and
// S-Video jacks): listed and switched through the camera's video device
// node. A camera with a single input has nothing to choose.
#pragma once

#include <QString>
#include <QStringList>

namespace inkora {

struct TCameraInputs {
  bool Found = false;   // more than one input to choose from
  QStringList Names;    // by input number, in the names of the physical types
  int Routed = -1;      // the input in use
};

TCameraInputs ReadCameraInputs(const QString& devicePath);
// Switches the camera to input number index; false when it refuses.
bool RouteCameraInput(const QString& devicePath, int index);

// The physical type name an input's own name stands for ("Composite1" ->
// "Video Composite"); "Unknown Type" when none fits.
QString InputTypeName(const QString& inputName, bool tuner);

}  // namespace inkora
