#pragma once
// The board demo scene "BoardDemo": the dice board played by the auto player, cleared
// and refilled, then the chain-reaction simulator; it ends the client when done.
namespace qbclient {

void registerBoardDemoScene();

}  // namespace qbclient
