// Keeps the game library non-empty while subsystems are added; each game class
// registers itself with the runtime's registry in its own source file.
namespace hh::game {
int linkAnchor = 0;
}
