/* Demo program: what an application developer writes against QMCamera.dll. */
#include <stdio.h>

#include "QMCamera.h"

int main(void)
{
    char version[32] = {0};
    if (CameraSdkGetVersionString(version) != CAMERA_STATUS_SUCCESS) {
        fprintf(stderr, "CameraSdkGetVersionString failed\n");
        return 1;
    }
    printf("QMCamera SDK %s\n", version);
    return 0;
}
