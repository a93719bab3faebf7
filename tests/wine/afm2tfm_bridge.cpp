// afm2tfm.exe for the whole-chain test under Wine: Wine's cmd.exe can start
// a Linux program but not wait for its exit status, so this Windows program
// hands its call to a server on the Linux side (chain_test.sh), which runs
// the system's afm2tfm, and waits for the status and the output.
//
// The call goes into HZBRIDGE_DIR as ID.req: the working directory, then
// each argument, one a line. The server answers with ID.out (what afm2tfm
// printed) and then ID.status (its exit status).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string readAll(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const char* bridge = std::getenv("HZBRIDGE_DIR");
    if (!bridge) {
        std::fprintf(stderr, "afm2tfm bridge: HZBRIDGE_DIR not set\n");
        return 70;
    }
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    // Wine hands out process ids again at once: the counter keeps two
    // calls apart that get the same one.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const std::string id = std::string(bridge) + "\\" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(now.QuadPart);
    std::string request = std::string(cwd) + "\n";
    for (int i = 1; i < argc; ++i) request += std::string(argv[i]) + "\n";
    std::FILE* file = std::fopen((id + ".tmp").c_str(), "wb");
    if (!file) return 71;
    std::fwrite(request.data(), 1, request.size(), file);
    std::fclose(file);
    // The server sees the request only once it is whole.
    if (!MoveFileExA((id + ".tmp").c_str(), (id + ".req").c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return 72;
    }
    for (DWORD waited = 0; !fileExists(id + ".status"); waited += 2) {
        if (waited > 120000) {
            std::fprintf(stderr, "afm2tfm bridge: no answer for %s\n", id.c_str());
            return 73;
        }
        Sleep(2);
    }
    std::fputs(readAll(id + ".out").c_str(), stdout);
    int status = std::atoi(readAll(id + ".status").c_str());
    DeleteFileA((id + ".out").c_str());
    DeleteFileA((id + ".status").c_str());
    return status;
}
