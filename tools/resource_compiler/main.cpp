// resource_compiler: compiles resource scripts into a C++ source that
// registers the resources in the program's resource table, and writes a
// dependency file for the build. Usage:
//   resource_compiler -o <out.cpp> [-d <out.d>] [-I <folder>]... <script>...
// On an error it prints "file:line: message" and exits with status 1.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/resource_compiler/resource_script.h"

namespace {

int Usage() {
  std::cerr << "usage: resource_compiler -o <out.cpp> [-d <out.d>] [-I <folder>]... <script>...\n";
  return 2;
}

// Writes `text` to `path` only when it differs, so unchanged output does not
// make the build recompile it.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == text) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string Escaped(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == '$') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::string depfile;
  std::vector<std::filesystem::path> includes;
  std::vector<std::filesystem::path> scripts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "-d" || arg == "-I") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "-o") output = value;
      if (arg == "-d") depfile = value;
      if (arg == "-I") includes.emplace_back(value);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      scripts.emplace_back(arg);
    }
  }
  if (output.empty()) return Usage();
  Zav::ResourceCompiler::Compiler compiler(includes);
  try {
    for (const auto& script : scripts) compiler.CompileFile(script);
  } catch (const Zav::ResourceCompiler::ScriptError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  if (!WriteIfChanged(output, Zav::ResourceCompiler::GenerateSource(compiler.Resources()))) {
    std::cerr << output << ":0: cannot write the output\n";
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = Escaped(output) + ":";
    for (const auto& file : compiler.FilesRead()) deps += " " + Escaped(std::filesystem::absolute(file).string());
    deps += "\n";
    std::ofstream out(depfile, std::ios::binary | std::ios::trunc);
    out << deps;
  }
  return 0;
}
