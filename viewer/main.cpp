#include "common/version_stamp.h"
#include "viewer_app.h"

// The viewer's file and product version, for the library's version query.
VKB_CLIENT_VERSION_STAMP(4, 1600, 14032, 64444);

int main(int argc, char** argv) {
    CTestKorbuApp app(argc, argv);
    return app.InitInstance();
}
