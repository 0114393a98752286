#pragma once
// The scenes the headless client can start with. Grows with every subsystem.
#include <string>
#include <vector>

namespace qbclient {

void registerScenes();
// Whether the start-up scene ends the run at the title menu (default: yes).
void setStopAtTitleMenu(bool stop);
std::string defaultScene();
std::vector<std::string> sceneNames();
// True once the running scene has said it is done.
bool finished();
int exitCode();
void finish(int code);

}  // namespace qbclient
