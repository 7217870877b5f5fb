import { defineConfig } from "vitest/config";

// Each test file starts its own program; they run one after the other to keep CI machines calm. A case
// that fails is tried once more: the real window on a loaded two-processor machine now and then misses a
// wait, and the run's summary names every case that passed only at its second try, with its first error.
export default defineConfig({
  test: {
    include: ["**/*.test.ts"],
    exclude: ["node_modules/**"],
    fileParallelism: false,
    retry: 1,
    testTimeout: 90_000,
    hookTimeout: 90_000,
  },
});
