#pragma once
// Mother: patrol, sight, hearing, chase, search, the remembered hiding place, doors
// in her way, the catch, and the reset at respawn. Her frame chain runs every frame in
// a fixed order (see update()); the steps live in Enemy.cpp (patrol, sight and chase),
// EnemySearch.cpp (hiding place, doors, catch) and EnemyErrands.cpp (the washroom and
// main-door errands, the calls that send her somewhere, a hit by a thrown object).

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class PlayerController;
class HidePlace;
class DoorSiders;
class QuestManager;

class Enemy : public Component {
public:
    bool isPunishment = false;
    Ref<PlayerController> player;  // required
    Ref<Object> head;              // origin and facing of the view test and the door rays
    LayerMask searchLayers = ~0;
    Ref<NavMeshAgent> agent;       // found on creation
    float magnit = 0;              // her speed, every frame while the agent is enabled
    Ref<Animator> animator;        // found on creation
    LayerMask doorsLayer = ~0;
    float seeDistance = 15;
    Vec2 enemyFOV{0, 60};          // inclusive band of angles in which she sees
    float closeDistance = 4;
    float lostTime = 3;
    float patrolTime = 3;
    float walkSpeed = 2;
    bool seePlayer = false;
    bool chasePlayer = false;
    bool searchPlayer = false;
    int searchState = 0;           // 0 free, 1 looking around, 2 waiting at a hiding place
    Ref<HidePlace> playerHidePlace;
    std::vector<AssetRef<AudioClip>> footSteps;
    AssetRef<AudioClip> catchSound;
    AssetRef<AudioClip> hitSound;
    std::vector<AssetRef<AudioClip>> ChaseSounds;
    Ref<AudioSource> AS;           // found on creation: footsteps
    Ref<AudioSource> au;           // her voice
    AssetRef<AudioClip> goinglaundry, goingkitchen, goingmaindoor;
    std::vector<Ref<Object>> wayPoints;  // index 0 is never a patrol goal; 1 is home
    float wayPointWaitTime = 4;
    int wpID = -1;
    float playerLookSpeed = 0;
    float catchDistance = 1.2f;
    int catchPlayerState = 0;      // 0 free, 1 seized, 2 hit under way, 3 found in a hiding place
    Vec3 lastSawPoint{0, 0, 0};    // zero stands for no point
    std::vector<Ref<DoorSiders>> opendoors;
    Ref<Object> washroomPosition;
    float timetowashroom = 0;
    float waitinwashroom = 0;
    float time = 0;
    bool isReached = false;
    Ref<Object> maindoorPosition;
    float waitatmaindoor = 0;
    Ref<QuestManager> quest;
    Vec3 playerPosition{0, 0, 0};
    AssetRef<AudioClip> marloClip, sneakingClip, itoldClip, airClip;
    bool chasebyTobin = false;

    void awake() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const Contact& c) override;  // a thrown object ("Interact") sends her to the player

    // Called by other classes.
    void SendHidePlace();
    void RestartEnemyStats();
    void FootStepPlay();
    void PlayAnimationSound();
    void DoorCheck();
    void closedoor();
    void StartDialog();  // starts EnemyDialogSequence (for scene events)

    // Errands and calls.
    void DoorBell_Check();            // the main-door errand: announcement, then GoToMaindoor after 3 s
    void GoToWashroomSound();         // the washroom errand (not in a punishment scene); also her own timer
    void GoToWashroom();              // by name, 3 s after the announcement
    void GoToMaindoor();              // by name, 3 s after the doorbell
    void CallMotherOnHit();           // walks her to playerPosition, looking out for the player
    void CallEnemy(const Vec3& position);  // a noise: the point to search, unless she sees the player
    void ReturnToOriginalPosition();  // the end of both errands: home to wayPoints[1]
    void WashroomTimer();             // the frame chain's errand timer (see EnemyErrands.cpp)

    Sequence WaitInWashroom();
    Sequence WaitatMaingate();
    Sequence callmother();

    // The frame chain's steps.
    void SearchPlayer();
    bool PlayerRaycast();
    bool PlayerFOV();
    void CatchingPlayer();
    void CheckLastPoint();
    void PatrolWayPoints();
    void CheckHidePlace();
    void CheckAndOpenDoor();
    void EnemySetDestination(const Vec3& p);
    void ResetSearchStates();

    Sequence WaitLostTime();
    Sequence WaitPatrolTime(int state);
    Sequence WaitOnHidePlace();
    Sequence PullOutOfHidePlace();  // the catch of a player found in the hiding place
    Sequence CatchSequence();
    Sequence LookAtEnemy();
    Sequence WaitAndCatch();
    Sequence EnemyDialogSequence();

private:
    enum class WalkStep { Walking, Arrived, Sighted, Lost };
    WalkStep errandWalkStep(const Ref<Object>& goal);  // one frame of the walk to an errand's goal
    bool sightTest();                  // the sight ray reaches the player, in view, not hidden
    bool errandBusy() const;           // an errand is announced or under way
    void announce(const AssetRef<AudioClip>& clip, const char* message);  // voice line on au, quest message

    bool pauseStarted_ = false;    // a pause was started for the current patrol goal
    SequenceHandle patrolPause_;   // that pause
    bool patrolGoalUnsent_ = false;  // a patrol goal chosen while her agent was off
    float stillFor_ = 0;             // how long she has stood still, free, with a patrol goal
    SequenceHandle washroomErrand_, maingateErrand_, callmother_;
    // Bad scene data is logged once, not every frame.
    bool warnedPlayer_ = false;
    bool warnedHead_ = false;
    bool warnedWaypoints_ = false;
    bool warnedFootSteps_ = false;
};

}  // namespace hh::game
