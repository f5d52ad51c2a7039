/*
 * Each call builds a new driver that the caller owns; only the GS-232 one is handed the port list.
 */
#include "rotator_driver_factory.h"

#include "rotator/gs232_driver.h"
#include "rotator/network_controller_driver.h"
#include "rotator/rotctld_driver.h"

std::unique_ptr<RotatorDriver> makeRotatorDriver(RotatorMode mode, const SerialPortList& ports) {
  switch (mode) {
    case RotatorMode::Com:
      return std::make_unique<Gs232Driver>(ports);
    case RotatorMode::Tcp:
      return std::make_unique<NetworkControllerDriver>();
    case RotatorMode::Hamlib:
      return std::make_unique<RotctldDriver>();
    case RotatorMode::None:
      break;
  }
  // None ends up here, so callers must test the result before using it.
  return nullptr;
}
