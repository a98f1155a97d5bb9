#include "sim/ConfiguratorCommand.h"

namespace sim {

std::optional<ConfiguratorCommand> DecodeConfiguratorCommand(const Request& r) {
  ConfiguratorCommand c;
  c.code = r.code;
  size_t valueAt = 0;
  switch (r.code) {
    case 0x95:  // bus module, module, variable, password, value
    case 0x8D:  // bus module, slot, variable, password, value
      c.busModule = r.U8(0);
      c.module = r.U8(1);
      c.variable = r.U8(2);
      c.password = r.U32(3);
      valueAt = 7;
      break;
    case 0x92:  // variable, password, value
      c.variable = r.U8(0);
      c.password = r.U32(1);
      valueAt = 5;
      break;
    case 0x91:  // device function
      c.variable = r.U8(0);
      return c;
    default:
      return std::nullopt;
  }
  if (valueAt < r.params.size()) c.value.assign(r.params.begin() + long(valueAt), r.params.end());
  return c;
}

}  // namespace sim
