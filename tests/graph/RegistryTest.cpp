/*
 * Checks ClassRegistry loading a filter module by class id from a set folder. It also checks
 * failure for unknown classes and missing modules, and merit ordering where re-registering an id
 * replaces its entry.
 */
#include "graph/ClassRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graph/BaseFilter.h"

namespace brisk {
namespace {

// Must match the class id TestModule.cpp registers.
const Guid kModuleClass = Guid::FromString("{20000000-0000-0000-0000-000000000001}");

TEST(RegistryTest, ModuleIsOpenedByClassIdFromItsFolder) {
  ClassRegistry registry;
  // TEST_MODULE_PATH is supplied by the build. Folder and file name are given to the registry
  // separately.
  std::filesystem::path module = TEST_MODULE_PATH;
  registry.SetModuleDirectory(module.parent_path().string());
  registry.SetKnownModules({module.filename().string()});
  std::shared_ptr<BaseFilter> filter;
  // Create finds the class only by loading the known module from the folder.
  ASSERT_EQ(registry.Create(kModuleClass, &filter), S_OK);
  EXPECT_EQ(filter->GetClassID(), kModuleClass);
  ClassEntry entry;
  ASSERT_TRUE(registry.Find(kModuleClass, &entry));
  EXPECT_EQ(entry.name, "Module Filter");
  // The entry records the module's full path.
  EXPECT_EQ(entry.module, module.string());
}

TEST(RegistryTest, UnknownClassesAndBadModules) {
  ClassRegistry registry;
  registry.SetKnownModules({"NoSuchModule.so"});
  std::shared_ptr<Unknown> object;
  // The only known module does not exist, so the class is reported as not registered.
  EXPECT_EQ(registry.CreateInstance(kModuleClass, &object), REGDB_E_CLASSNOTREG);
  std::string error;
  // A failed load fills the error text.
  EXPECT_FALSE(registry.LoadModule("/nonexistent/Nothing.so", &error));
  EXPECT_FALSE(error.empty());
}

TEST(RegistryTest, HigherMeritComesFirstAndLaterRegistrationReplaces) {
  ClassRegistry registry;
  registry.SetKnownModules({});
  auto entry = [](const char* id, const char* name, uint32_t merit) {
    ClassEntry e;
    e.clsid = *Guid::Parse(id);
    e.name = name;
    e.merit = merit;
    return e;
  };
  registry.Register(entry("{30000000-0000-0000-0000-000000000001}", "low", MERIT_UNLIKELY));
  registry.Register(entry("{30000000-0000-0000-0000-000000000002}", "high", MERIT_PREFERRED));
  registry.Register(entry("{30000000-0000-0000-0000-000000000003}", "normal", MERIT_NORMAL));
  // Same id as "low", so it replaces that entry rather than adding a fourth.
  registry.Register(entry("{30000000-0000-0000-0000-000000000001}", "low again", MERIT_UNLIKELY));
  auto byMerit = registry.FiltersByMerit();
  ASSERT_EQ(byMerit.size(), 3u);
  EXPECT_EQ(byMerit[0].name, "high");
  EXPECT_EQ(byMerit[1].name, "normal");
  // FiltersByMerit lists highest merit first.
  EXPECT_EQ(byMerit[2].name, "low again");
}

}  // namespace
}  // namespace brisk
