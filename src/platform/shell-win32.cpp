#include "platform/shell-win32.h"

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstring>

#include "platform/console.h"
#include "platform/interrupt-win32.h"
#include "platform/shell.h"

namespace {

// Characters that cmd.exe acts on outside double quotes: grouping,
// variables (%VAR% and, with delayed expansion, !VAR!), its escape
// character, quote toggling, redirection, command separators and pipes.
bool isInterpreterCharacter(char c) {
    return c != '\0' && std::strchr("()%!^\"<>&|", c) != nullptr;
}

// Texts are in the ANSI code page. In a double-byte one (GBK, Shift-JIS,
// Big5) the second byte of a character may be a backslash, '^' or '|'; the
// interpreter and the tools see the whole character, so such bytes are
// neither escaped nor counted as backslashes.
std::size_t characterLength(const std::string& text, std::size_t at) {
    return at + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[at])) ? 2 : 1;
}

// Blanks and tabs split arguments for the C runtime; ',', ';' and '=' also
// split the parameters of a batch file, which a tool on the path may be.
bool needsQuoting(const std::string& value) {
    for (std::size_t at = 0; at < value.size(); at += characterLength(value, at)) {
        char c = value[at];
        if (characterLength(value, at) == 1 && (c == ' ' || c == '\t' || c == ',' || c == ';' ||
                                                c == '=' || isInterpreterCharacter(c))) {
            return true;
        }
    }
    return false;
}

// First the C runtime's form of one argument: the value in double quotes,
// where backslashes are literal except in a run that ends at a '"' or at
// the closing quote; those are doubled, and the '"' written as \".
// Then a caret before each character cmd.exe acts on, the quotes included:
// cmd never enters its quoted state for the value, so each character is
// escaped exactly once whatever the template's text around it holds; cmd
// removes the carets, and the program receives the runtime's form.
std::string quoteForInterpreter(const std::string& value) {
    std::string quoted = "^\"";
    std::size_t backslashes = 0;
    for (std::size_t at = 0, length = 0; at < value.size(); at += length) {
        length = characterLength(value, at);
        const char c = value[at];
        if (length == 1 && c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(length == 1 && c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        if (length == 1 && isInterpreterCharacter(c)) quoted += '^';
        quoted.append(value, at, length);
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "^\"";
}

// cmd.exe's rule for the text after "/c": when its first character is a
// quote, cmd removes that quote and the last quote of the line (the
// exception that keeps both needs exactly two quotes on the line). A line
// that starts with a quote therefore gets one more pair around it, which
// that rule takes off again; every other line goes through as it is, so the
// interpreter never needs "/s" and any COMSPEC program gets plain "/c".
std::string interpreterArguments(const std::string& commandLine) {
    std::size_t first = commandLine.find_first_not_of(" \t");
    bool startsWithQuote = first != std::string::npos && commandLine[first] == '"';
    return startsWithQuote ? " /c \"" + commandLine + "\"" : " /c " + commandLine;
}

std::string environmentValue(const char* name) {
    DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
    if (size == 0) return std::string();
    std::string value(size, '\0');
    DWORD length = GetEnvironmentVariableA(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

// The program in the directories of PATH, with the extension added when
// its name has none; empty when it is not there.
std::string findOnSearchPath(const char* program, const char* extension = nullptr) {
    std::string path = environmentValue("PATH");
    if (path.empty()) return std::string();
    std::string found(MAX_PATH, '\0');
    DWORD length = SearchPathA(path.c_str(), program, extension, MAX_PATH, found.data(), nullptr);
    if (length >= MAX_PATH) {
        found.assign(length, '\0');
        length = SearchPathA(path.c_str(), program, extension, length, found.data(), nullptr);
    }
    found.resize(length < found.size() ? length : 0);
    return found;
}

// Start failures that mean "this program can't be found or may not be
// run", after which the search-path cmd.exe stands in for COMSPEC's.
bool isUnusableProgram(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_ACCESS_DENIED:
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_BAD_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
        case ERROR_INVALID_EXE_SIGNATURE:
        case ERROR_EXE_MARKED_INVALID:
            return true;
        default:
            return false;
    }
}

// STARTF_USESTDHANDLES hands on only inheritable handles.
HANDLE inheritable(HANDLE handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    return handle;
}

HANDLE ownOrGiven(HANDLE given, DWORD own) {
    return inheritable(given != nullptr ? given : GetStdHandle(own));
}

bool startProgram(const std::string& program, const std::string& arguments,
                  const InterpreterStart& start, PROCESS_INFORMATION& started) {
    // Windows paths can't hold '"', so plain quotes keep a program path with
    // blanks together as the interpreter's own argv[0].
    std::string line = "\"" + program + "\"" + arguments;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(GetStdHandle(STD_INPUT_HANDLE));
    startup.hStdOutput = ownOrGiven(start.standardOutput, STD_OUTPUT_HANDLE);
    startup.hStdError = ownOrGiven(start.standardError, STD_ERROR_HANDLE);
    ZeroMemory(&started, sizeof started);
    return CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, start.flags,
                          nullptr, nullptr, &startup, &started) != 0;
}

}  // namespace

bool startInterpreter(const std::string& commandLine, const InterpreterStart& start,
                      PROCESS_INFORMATION& started, std::string& tried) {
    const std::string arguments = interpreterArguments(commandLine);
    tried = environmentValue("COMSPEC");
    if (!tried.empty()) {
        if (startProgram(tried, arguments, start, started)) return true;
        if (!isUnusableProgram(GetLastError())) return false;
    }
    tried = findOnSearchPath("cmd.exe");
    if (tried.empty()) {
        tried = "cmd.exe";
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return startProgram(tried, arguments, start, started);
}

namespace {

std::string systemMessage(DWORD error) {
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message =
        length != 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && std::strchr("\r\n .", message.back()) != nullptr) message.pop_back();
    return message;
}

}  // namespace

std::string interpreterNotStartedMessage(const std::string& interpreter, DWORD error) {
    return messageAbout(interpreter, systemMessage(error));
}

std::string quoteCommandValue(const std::string& value) {
    return needsQuoting(value) ? quoteForInterpreter(value) : value;
}

namespace {

int runThroughInterpreter(const std::string& commandLine) {
    PROCESS_INFORMATION started;
    std::string interpreter;
    if (!startInterpreter(commandLine, InterpreterStart{}, started, interpreter)) {
        writeToStandardError(interpreterNotStartedMessage(interpreter, GetLastError()));
        return -1;
    }
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(started.hProcess, &status) == 0) status = static_cast<DWORD>(-1);
    CloseHandle(started.hProcess);
    // The status of a command ended by Ctrl+C (cmd passes on its tool's).
    // The same Ctrl+C reached this process, but its handler runs on a
    // thread the system may not have started yet; the run must not go on
    // to its next step meanwhile.
    if (status == STATUS_CONTROL_C_EXIT) noteInterruptedCommand();
    return static_cast<int>(status);
}

// Starts the interpreter on the line with its standard output on a pipe,
// whose reading end comes back in readEnd; interpreter names the one that
// was started or tried last.
bool startWithOutputPipe(const std::string& commandLine, HANDLE& readEnd,
                         PROCESS_INFORMATION& started, std::string& interpreter) {
    SECURITY_ATTRIBUTES attributes;
    ZeroMemory(&attributes, sizeof attributes);
    attributes.nLength = sizeof attributes;
    attributes.bInheritHandle = TRUE;
    HANDLE writeEnd = nullptr;
    if (CreatePipe(&readEnd, &writeEnd, &attributes, 0) == 0) return false;
    // Were the children to hold the reading end too, the pipe would stay
    // open after closeCommandOutput, and a command still writing would
    // block instead of finding it closed.
    if (SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0) == 0) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return false;
    }
    InterpreterStart start;
    start.standardOutput = writeEnd;
    bool running = startInterpreter(commandLine, start, started, interpreter);
    // Only the child may keep the writing end, or the output never ends.
    // The start's error outlives the closing for the caller's report.
    DWORD error = GetLastError();
    CloseHandle(writeEnd);
    if (!running) CloseHandle(readEnd);
    SetLastError(error);
    return running;
}

bool openLineOutput(const std::string& commandLine, CommandOutput& output) {
    HANDLE readEnd = nullptr;
    PROCESS_INFORMATION started;
    std::string interpreter;
    if (!startWithOutputPipe(commandLine, readEnd, started, interpreter)) return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(readEnd), _O_RDONLY | _O_TEXT);
    if (descriptor < 0) {
        CloseHandle(readEnd);
        return false;
    }
    output.stream = _fdopen(descriptor, "r");
    if (output.stream == nullptr) {
        _close(descriptor);
        return false;
    }
    return true;
}

}  // namespace

// Here the command interpreter is the documented interface: it does the
// redirection and the search, so every tool gets the composed line.
int runShellCommand(const ToolCommand& command) { return runThroughInterpreter(command.line); }

bool openCommandOutput(const ToolCommand& command, CommandOutput& output) {
    return openLineOutput(command.line, output);
}

void closeCommandOutput(CommandOutput& output) {
    if (output.stream != nullptr) std::fclose(output.stream);
    output.stream = nullptr;
}

int runForOutput(const ToolCommand& command, std::string& output) {
    output.clear();
    HANDLE readEnd = nullptr;
    PROCESS_INFORMATION started;
    std::string interpreter;
    if (!startWithOutputPipe(command.line, readEnd, started, interpreter)) {
        writeToStandardError(interpreterNotStartedMessage(interpreter, GetLastError()));
        return -1;
    }
    CloseHandle(started.hThread);
    std::string raw;
    char piece[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, piece, sizeof piece, &got, nullptr) != 0 && got > 0) {
        raw.append(piece, got);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(started.hProcess, &status) == 0) status = static_cast<DWORD>(-1);
    CloseHandle(started.hProcess);
    // As the text-mode stream of openCommandOutput reads it.
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (raw[at] != '\r' || at + 1 == raw.size() || raw[at + 1] != '\n') output += raw[at];
    }
    if (status == STATUS_CONTROL_C_EXIT) noteInterruptedCommand();
    return static_cast<int>(status);
}

std::string findProgram(const std::string& name) {
    return name.empty() ? std::string() : findOnSearchPath(name.c_str(), ".exe");
}

bool commandExists(const std::string& name) {
    if (name.empty()) return false;
    std::string extensions = environmentValue("PATHEXT");
    if (extensions.empty()) extensions = ".COM;.EXE;.BAT;.CMD";
    const std::string folders = ".;" + environmentValue("PATH");
    char found[MAX_PATH];
    for (std::size_t start = 0; start <= extensions.size();) {
        std::size_t end = extensions.find(';', start);
        if (end == std::string::npos) end = extensions.size();
        const std::string extension = extensions.substr(start, end - start);
        if (!extension.empty() && SearchPathA(folders.c_str(), (name + extension).c_str(), nullptr,
                                              MAX_PATH, found, nullptr) != 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool setToolEnvironment(const std::string& name, const std::string& value) {
    return SetEnvironmentVariableA(name.c_str(), value.c_str()) != 0;
}
