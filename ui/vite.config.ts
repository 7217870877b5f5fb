import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

const communs = ["node_modules/**", "dist/**"];
// Service tests that write thousands of followed rows (backups, the accounts of a busy year, a
// thousand mails sorted): every change is checked for every live subscriber, which holds the
// stand-in up for the other files. They run after the rest, one at a time.
const serviceSeuls = [
  "views/sauvegarde/sauvegarde.service.test.ts",
  "views/compta/export/Export.service.test.ts",
  "views/compta/depenses/Depenses.service.test.tsx",
  "views/triMails/passe.service.test.ts",
];
// Their set-ups and clean-ups talk to the stand-in too, so they have the same limit as the tests. The
// files share one stand-in, whose database answers one query at a time: on a loaded machine a wait
// now and then runs out while other files write, so a case that fails is tried once more, and the
// run's summary names every case that passed only at its second try, with its first error.
const service = {
  globalSetup: ["tests/serviceLocal.ts"],
  setupFiles: ["tests/adresseService.ts"],
  testTimeout: 60_000,
  hookTimeout: 60_000,
  retry: 1,
};

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: { outDir: "dist", emptyOutDir: true, assetsInlineLimit: 0 },
  // Page styles are CSS Modules: each class is renamed after its own file, so no page changes
  // another's look. The name keeps the class as written, for reading the page's tree.
  css: { modules: { localsConvention: "camelCaseOnly", generateScopedName: "[local]_[hash:base64:6]" } },
  test: {
    environment: "jsdom",
    setupFiles: ["tests/installation.ts"],
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // Modules are compiled under their own class names, so tests find elements as they are written.
    css: { include: [/\.module\.css$/], modules: { classNameStrategy: "non-scoped" } },
    projects: [
      {
        extends: true,
        test: {
          name: "unitaires",
          include: ["**/*.test.{ts,tsx}"],
          exclude: [...communs, "**/*.service.test.{ts,tsx}"],
          // The real client some of these modules hold points where nothing listens, so that a stand-in
          // started beside the run (the end-to-end tests' own) never answers them.
          env: { VITE_ADRESSE_SERVICE: "http://127.0.0.1:9" },
        },
      },
      {
        extends: true,
        test: { name: "service", include: ["**/*.service.test.{ts,tsx}"], exclude: [...communs, ...serviceSeuls], ...service },
      },
      {
        extends: true,
        test: { name: "service-seul", include: serviceSeuls, fileParallelism: false, ...service },
      },
    ],
  },
});
