// Stand-in for ftdump, ttf2pfb, t1asm, type1afm and afm2tfm, and for TeX's
// kpsewhich, mktexlsr, updmap-user, updmap-sys and initexmf, under Wine:
// one program, copied under each tool's name. It logs exactly what the C
// runtime handed it as arguments and leaves the files the real tool would.
//
// Environment: HZFAKE_REPORT (ftdump's report, default one "Windows
// Unicode" line); HZFAKE_BLOCK_PLANE (ttf2pfb of that plane creates
// "blocking" and waits to be interrupted); HZFAKE_CTRL_C_PLANE (ttf2pfb of
// that plane ends with the status of a process that Ctrl+C ended);
// HZFAKE_SAY (each tool of a plane writes a line to standard output and
// one to standard error);
// HZFAKE_PROBE_WAIT "before" (ftdump creates "blocking" and waits without
// printing) or "after" (ftdump prints its report, then waits, then creates
// "ftdump-ended"). TeX's tools: kpsewhich gives a variable's value from the
// environment and finds a file by its name in the trees that TEXMFHOME and
// TEXMFLOCAL name, as kpathsea writes paths (the tree's value, then '/');
// initexmf --report names HZFAKE_USERCONFIG and HZFAKE_COMMONCONFIG as
// MiKTeX's configuration folders; the others print a line and succeed,
// unless HZFAKE_FAIL names them, or HZFAKE_CTRL_C_TOOL (it ends with the
// status of a process that Ctrl+C ended), or HZFAKE_BLOCK_TOOL (it creates
// the file HZFAKE_BLOCKING and waits, for Ctrl+C to end it); the tool that
// HZFAKE_SAY_TOOL names prints the line HZFAKE_SAY first (what updmap says
// when a map is listed already). Every run is logged to HZFAKE_LOG, or to
// "tools.log" in the working directory.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string toolName() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length);
    std::string::size_type slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::string::size_type dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

// One record per run: "tool NAME", "raw COMMAND LINE", "cwd FOLDER", one
// "arg VALUE" each. Tools of planes side by side log at once: the record
// goes out in one write to a file opened for appending only, which no
// other record's write can land inside.
void logRun(const std::string& name, const std::vector<std::string>& arguments) {
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    std::string record = "tool " + name + "\nraw " + GetCommandLineA() + "\ncwd " +
                         std::string(folder, length < sizeof folder ? length : 0) + "\n";
    for (const std::string& argument : arguments) record += "arg " + argument + "\n";
    HANDLE log = CreateFileA(environment("HZFAKE_LOG", "tools.log").c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(log, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(log);
}

void writeFile(const std::string& path, const std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string valueAfter(const std::vector<std::string>& arguments, const char* option) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == option) return arguments[i + 1];
    }
    return std::string();
}

std::string withoutExtension(const std::string& path) {
    std::string::size_type dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A fake that waits to be interrupted ignores Ctrl+C itself: ended by it,
// it would race the run's own handler (see interrupt_test.cpp). Bounded, so
// a run that should have ended fails its test instead of hanging it.
void waitToBeEnded() {
    SetConsoleCtrlHandler(nullptr, TRUE);
    Sleep(60000);
}

void ttf2pfb(const std::vector<std::string>& arguments) {
    // The vertical forms: the em box and none, so that a run makes no
    // vertical subfont.
    if (!arguments.empty() && arguments[0] == "-list-vertical") {
        std::fputs("face 0\nembox 880 -120\n", stdout);
        std::fflush(stdout);
        return;
    }
    std::string output = valueAfter(arguments, "-o");
    if (output.empty()) return;
    writeFile(output, "%!PS-AdobeFont-1.0: fake\n");
    writeFile(withoutExtension(output) + ".enc", "/fake [ ] def\n");
    const std::string plane = valueAfter(arguments, "-plane");
    if (!plane.empty() && plane == environment("HZFAKE_BLOCK_PLANE", "")) {
        writeFile("blocking", "");
        waitToBeEnded();
    }
    if (!plane.empty() && plane == environment("HZFAKE_CTRL_C_PLANE", ""))
        ExitProcess(STATUS_CONTROL_C_EXIT);
}

void ftdump() {
    std::string wait = environment("HZFAKE_PROBE_WAIT", "");
    if (wait == "before") {
        writeFile("blocking", "");
        waitToBeEnded();
        return;
    }
    std::fputs(environment("HZFAKE_REPORT", "  3: platform 3, Windows Unicode\n").c_str(), stdout);
    std::fflush(stdout);
    if (wait == "after") {
        waitToBeEnded();
        writeFile("ftdump-ended", "");
    }
}

void t1asm(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && arguments[0] == "-b" && exists(arguments[1])) {
        std::fputs("fake pfb\n", stdout);
    }
}

void type1afm(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1 && exists(arguments[0])) {
        writeFile(withoutExtension(arguments[0]) + ".afm", "StartFontMetrics 2.0\n");
    }
}

void afm2tfm(const std::vector<std::string>& arguments) {
    if (arguments.empty() || !exists(arguments[0])) return;
    std::string target =
        arguments.size() == 4 ? arguments[3] : withoutExtension(arguments[0]) + ".tfm";
    writeFile(target, "fake tfm\n");
}

// The first file of that name in the folder's tree, as kpathsea spells
// it: the folder as given, then the rest with forward slashes.
std::string findInTree(const std::string& folder, const std::string& shown,
                       const std::string& name) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::string();
    std::string result;
    std::vector<std::string> folders;
    do {
        const std::string entry = found.cFileName;
        if (entry == "." || entry == "..") continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            folders.push_back(entry);
        } else if (result.empty() && _stricmp(entry.c_str(), name.c_str()) == 0) {
            result = shown + "/" + entry;
        }
    } while (FindNextFileA(search, &found) != 0);
    FindClose(search);
    for (const std::string& sub : folders) {
        if (result.empty()) result = findInTree(folder + "\\" + sub, shown + "/" + sub, name);
    }
    return result;
}

int kpsewhich(const std::vector<std::string>& arguments) {
    if (arguments.size() == 2 && arguments[0] == "-var-value") {
        const std::string value = environment(arguments[1].c_str(), "");
        if (value.empty()) return 1;
        std::printf("%s\n", value.c_str());
        return 0;
    }
    if (arguments.size() != 2 || arguments[0].rfind("-progname=", 0) != 0) return 1;
    // A driver's maps are looked for in its own folder of fonts/map first,
    // where the pdfTeX and the dvipdfmx map of a family share a name.
    const std::string progname = arguments[0].substr(std::strlen("-progname="));
    const std::string maps = "fonts/map/" + progname;
    for (const char* tree : {"TEXMFHOME", "TEXMFLOCAL"}) {
        const std::string root = environment(tree, "");
        if (root.empty()) continue;
        std::string found = findInTree(root + "\\" + maps, root + "/" + maps, arguments[1]);
        if (found.empty()) found = findInTree(root, root, arguments[1]);
        if (!found.empty()) {
            std::printf("%s\n", found.c_str());
            return 0;
        }
    }
    return 1;
}

// MiKTeX's setup report, as far as hzplanes-install reads it.
void initexmfReport() {
    std::printf("MiKTeX: 99.9\nUserConfig: %s\nUserData: C:\\nowhere\nCommonConfig: %s\n",
                environment("HZFAKE_USERCONFIG", "").c_str(),
                environment("HZFAKE_COMMONCONFIG", "").c_str());
}

int texTool(const std::string& name, const std::vector<std::string>& arguments) {
    if (name == "initexmf" && !arguments.empty() && arguments.back() == "--report") {
        initexmfReport();
        return 0;
    }
    if (environment("HZFAKE_CTRL_C_TOOL", "") == name) ExitProcess(STATUS_CONTROL_C_EXIT);
    if (environment("HZFAKE_BLOCK_TOOL", "") == name) {
        writeFile(environment("HZFAKE_BLOCKING", "blocking"), "");
        // Bounded, so that a run whose interrupt got lost fails its test.
        Sleep(60000);
    }
    if (environment("HZFAKE_SAY_TOOL", "") == name) {
        std::printf("%s\n", environment("HZFAKE_SAY", "").c_str());
    }
    std::printf("%s: done\n", name.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s: a note on standard error\n", name.c_str());
    return environment("HZFAKE_FAIL", "") == name ? 1 : 0;
}

}  // namespace

// Not for ttf2pfb's listings, which the run reads.
void sayForPlane(const std::string& name, const std::vector<std::string>& arguments) {
    const bool planeTool = name == "t1asm" || name == "type1afm" || name == "afm2tfm" ||
                           (name == "ttf2pfb" && !valueAfter(arguments, "-o").empty());
    if (!planeTool || environment("HZFAKE_SAY", "").empty()) return;
    std::string line = name;
    for (const std::string& argument : arguments) line += " " + argument;
    std::printf("%s on standard output\n", line.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s on standard error\n", line.c_str());
}

int main(int argc, char** argv) {
    const std::string name = toolName();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    logRun(name, arguments);
    sayForPlane(name, arguments);
    if (name == "ftdump") {
        ftdump();
    } else if (name == "ttf2pfb") {
        ttf2pfb(arguments);
    } else if (name == "t1asm") {
        t1asm(arguments);
    } else if (name == "type1afm") {
        type1afm(arguments);
    } else if (name == "afm2tfm") {
        afm2tfm(arguments);
    } else if (name == "kpsewhich") {
        return kpsewhich(arguments);
    } else if (name == "mktexlsr" || name == "updmap-user" || name == "updmap-sys" ||
               name == "initexmf") {
        return texTool(name, arguments);
    }
    return 0;
}
