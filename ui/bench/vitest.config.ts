import { defineConfig } from "vitest/config";

// The interface's benchmarks: figures printed, nothing passes or fails on a time. `calcul` runs in
// Node alone; `service` runs against the local stand-in, as the interface's service tests do.
export default defineConfig({
  test: {
    testTimeout: 1_800_000,
    hookTimeout: 1_800_000,
    projects: [
      {
        extends: true,
        test: { name: "calcul", include: ["bench/**/*.mesure.ts"], exclude: ["bench/**/*.service.mesure.ts"], environment: "node" },
      },
      {
        extends: true,
        test: {
          name: "service",
          include: ["bench/**/*.service.mesure.ts"],
          environment: "jsdom",
          globalSetup: ["tests/serviceLocal.ts"],
          setupFiles: ["tests/installation.ts", "tests/adresseService.ts"],
        },
      },
    ],
  },
});
