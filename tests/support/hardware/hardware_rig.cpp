/*
 * Wires every fake into one set of hardware services for non-Windows builds. The constructor seeds
 * the registry with a processor name and writes the tool file into the temporary folder. It also
 * points the power, NVML and snapshot fakes at the shared journal and scripts the process runner.
 * The log callback and security pointer from services() refer back to this rig, so the rig must
 * outlive them.
 */
#ifndef _WIN32
#include "support/hardware/hardware_rig.h"

#include "platform/paths.h"
#include "support/hardware/ryzenadj_file.h"

namespace corvane::test {

HardwareRig::HardwareRig() {
  registry.create_key(RegistryHive::LocalMachine,
                      "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
  registry.set_value(RegistryHive::LocalMachine,
                     "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString",
                     registry_string("AMD Ryzen 7 7840HS w/ Radeon 780M Graphics  "));
  ryzenadj_path = write_ryzenadj_file(files, dir.path());
  power.journal = &journal;
  nvml.journal = &journal;
  snapshots->journal = &journal;
  tool_result = FakeProcessRunner::exited(0);
  // Runs of ryzenadj.exe are journalled and answered with tool_result as it stands at run time.
  // Any other program exits with 1 and is left out of the journal.
  processes.respond = [this](const ProcessRequest& request) {
    std::string line = "run " + file_name(request.program);
    for (const auto& argument : request.arguments) line += " " + argument;
    if (file_name(request.program) == "ryzenadj.exe") {
      journal.push_back(line);
      return tool_result;
    }
    return FakeProcessRunner::exited(1);  // PowerShell: no reading
  };
}

std::vector<std::string> HardwareRig::take_journal() {
  std::vector<std::string> out;
  out.swap(journal);
  return out;
}

HardwareServices HardwareRig::services() {
  HardwareServices out{power, libraries,   processes, system,    registry,
                       files, environment, clock,     snapshots, threads.starter()};
  out.log_line = [this](std::string_view line) { log_lines.emplace_back(line); };
  out.security = &security;
  return out;
}

AppConfig HardwareRig::config_with_ryzenadj() const {
  AppConfig config;
  config.system.ryzenadj_enabled = true;
  config.system.ryzenadj_path = ryzenadj_path;
  return config;
}

// Requests are matched on the full path, so runs under another path to a file of the same name are
// not included.
std::vector<std::vector<std::string>> HardwareRig::ryzenadj_runs() const {
  return processes.arguments_for(ryzenadj_path);
}

}  // namespace corvane::test
#endif
