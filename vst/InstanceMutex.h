#pragma once
// One plug-in object per model and user on the machine. The lock is an abstract UNIX
// socket bound to the name "Global\Q27Q0:<model>:u<user id>" (abstract names are open to
// every local user, so a name without the user's id lets anyone block the plug-in): binding is atomic, a second bind of the same name
// fails in any process (of the same network namespace), and the kernel lets the name go
// when the socket is closed or its process dies, so a crashed host leaves nothing behind.
#include <cstdint>
#include <string>

// When set and not empty, the lock's name carries this scope ("Global\Q27Q0:1:u1000@<scope>"):
// programs that load the plug-in side by side on one machine (parallel tests) each get
// a lock of their own, while everything inside one scope still holds one instance.
inline constexpr const char* kInstanceScopeEnvironment = "Q27Q0_INSTANCE_SCOPE";

class CInstanceMutex {
 public:
  // Takes the lock of the model (its low byte goes into the name).
  explicit CInstanceMutex(unsigned modelNumber);
  // Takes the lock of any name (tests run in parallel and keep to names of their own).
  explicit CInstanceMutex(const std::string& name);
  ~CInstanceMutex();
  CInstanceMutex(const CInstanceMutex&) = delete;
  CInstanceMutex& operator=(const CInstanceMutex&) = delete;

  // The name of the model's lock for this process's user, or for the user uid.
  static std::string NameFor(unsigned modelNumber);
  static std::string NameFor(unsigned modelNumber, unsigned uid);
  // NameFor with the environment's scope, if any.
  static std::string ScopedNameFor(unsigned modelNumber);

  // False only when another holder had the name already. A lock that could not be made
  // for any other reason does not keep the plug-in from loading.
  bool CreatedHere() const { return createdHere_; }
  bool IsHeld() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }
  // Lets the name go; safe to call more than once.
  void Close();

 private:
  void Create();

  std::string name_;
  int fd_ = -1;
  bool createdHere_ = true;
};
