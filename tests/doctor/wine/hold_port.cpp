// hold-port COMn SECONDS: another program holding a serial port, as a second till program does:
// the port opened exclusively, kept open for the given time, then closed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold-port COMn SECONDS\n");
        return 2;
    }
    const std::string device = std::string("\\\\.\\") + argv[1];
    HANDLE port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold-port: cannot open %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::printf("holding %s\n", argv[1]);
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
    CloseHandle(port);
    return 0;
}
