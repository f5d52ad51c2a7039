// The driver for the operator's mode: GS-232 on a serial port, the network
// controller over TCP, or Hamlib's rotctld.
#pragma once
#include <memory>

#include "rotator/rotator_driver.h"
#include "rotator/serial_port_list.h"

// Nothing for RotatorMode::None. `ports` must outlive the driver.
std::unique_ptr<RotatorDriver> makeRotatorDriver(RotatorMode mode, const SerialPortList& ports);
