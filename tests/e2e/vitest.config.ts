import { defineConfig } from "vitest/config";

// Each test file starts its own program; they run one after the other to keep CI machines calm.
export default defineConfig({
  test: {
    include: ["**/*.test.ts"],
    exclude: ["node_modules/**"],
    fileParallelism: false,
    testTimeout: 90_000,
    hookTimeout: 90_000,
  },
});
