import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

// Layers point one way: the root screens (shell/) sit on top and nothing below imports them; the
// platform folder (plateforme/) sits at the bottom and imports nothing of the interface.
const versLeShell = { group: ["**/shell", "**/shell/**"], message: "Les écrans racine (shell/) sont au-dessus : rien ne les importe." };
const auDessusDeLaPlateforme = {
  group: [
    "**/shell",
    "**/shell/**",
    "**/donnees",
    "**/donnees/**",
    "**/kit",
    "**/kit/**",
    "**/views",
    "**/views/**",
    "**/ventes",
    "**/ventes/**",
    "**/pdf",
    "**/pdf/**",
    "**/posts",
    "**/posts/**",
  ],
  message: "plateforme/ est la couche du bas : elle n'importe rien de l'interface.",
};

const seulLePont = { selector: "MemberExpression[property.name='__VESTRIO__']", message: "Seul plateforme/pont.ts parle au pont natif." };
const seulAppelRpc = {
  selector: "CallExpression[callee.property.name='rpc']",
  message: "Appelle les fonctions du service par appelRpc (donnees/adhesion.ts).",
};
const stockageGarde = "Passe par plateforme/stockageLocal.ts : un stockage refusé ne doit rien arrêter.";

const boitesDeLaFenetre = [
  { object: "window", property: "localStorage", message: stockageGarde },
  { object: "window", property: "confirm", message: "Attends confirmer() du kit : la boîte native répond plus tard." },
  { object: "window", property: "alert", message: "Montre un toast ou une erreur en ligne." },
];

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  {
    extends: [...tseslint.configs.recommended],
    files: ["**/*.{ts,tsx}"],
    languageOptions: { ecmaVersion: 2022, globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "react-hooks/set-state-in-effect": "off",
      "no-restricted-properties": ["error", ...boitesDeLaFenetre],
      "no-restricted-globals": ["error", "confirm", "alert", { name: "localStorage", message: stockageGarde }],
      "no-restricted-syntax": ["error", seulLePont, seulAppelRpc],
    },
  },
  {
    files: ["views/**", "donnees/**", "kit/**", "ventes/**", "pdf/**"],
    rules: { "no-restricted-imports": ["error", { patterns: [versLeShell] }] },
  },
  {
    // The post vocabulary and previews are shared by the pages and the phone relay: they sit under views/.
    files: ["posts/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            versLeShell,
            { group: ["**/views", "**/views/**"], message: "posts/ est partagé par les pages : il n'importe aucune page." },
          ],
        },
      ],
    },
  },
  {
    files: ["plateforme/**"],
    rules: { "no-restricted-imports": ["error", { patterns: [auDessusDeLaPlateforme] }] },
  },
  {
    // appelRpc itself, and the firm choice until its calls go through appelRpc.
    files: ["donnees/adhesion.ts"],
    rules: { "no-restricted-syntax": ["error", seulLePont] },
  },
  {
    // The guarded helper itself; tests prepare and read the storage directly.
    files: ["plateforme/stockageLocal.ts", "**/*.test.{ts,tsx}", "tests/**"],
    rules: {
      "no-restricted-properties": ["error", ...boitesDeLaFenetre.slice(1)],
      "no-restricted-globals": ["error", "confirm", "alert"],
    },
  },
  {
    files: ["plateforme/pont.ts", "**/*.test.{ts,tsx}", "tests/**"],
    rules: { "no-restricted-syntax": "off" },
  },
);
