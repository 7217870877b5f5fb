import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

const communs = ["node_modules/**", "dist/**"];

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: { outDir: "dist", emptyOutDir: true, assetsInlineLimit: 0 },
  test: {
    environment: "jsdom",
    setupFiles: ["tests/installation.ts"],
    testTimeout: 30_000,
    projects: [
      {
        extends: true,
        test: { name: "unitaires", include: ["**/*.test.{ts,tsx}"], exclude: [...communs, "**/*.service.test.{ts,tsx}"] },
      },
      {
        extends: true,
        test: {
          name: "service",
          include: ["**/*.service.test.{ts,tsx}"],
          exclude: communs,
          globalSetup: ["tests/serviceLocal.ts"],
          setupFiles: ["tests/adresseService.ts"],
        },
      },
    ],
  },
});
