import { fileURLToPath } from "node:url";
import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";
import pieces from "./lint/pieces.js";

// The rooms of ARCHITECTURE.md and the rooms each may import: shell/ on top, which nothing imports, and
// plateforme/ at the bottom, which imports nothing of the interface. A path outside them (parametres.ts,
// assets/) is free to all.
const PIECES = {
  plateforme: [],
  donnees: ["plateforme"],
  kit: ["donnees", "plateforme", "pdf"],
  ventes: ["pdf", "kit", "donnees", "plateforme"],
  pdf: ["ventes", "kit", "donnees", "plateforme"],
  posts: ["kit", "donnees", "plateforme"],
  views: ["posts", "ventes", "pdf", "kit", "donnees", "plateforme"],
  shell: ["views", "posts", "ventes", "pdf", "kit", "donnees", "plateforme"],
};

// A page of views/ is its folder and its page file (`Contacts.tsx` and `contacts/`); these modules of
// a page are the ones other pages may import, as ARCHITECTURE.md lists them. views/partages/ holds
// the pieces several pages share: every page imports it, and it enters a page only through this list.
const PAGES = {
  racine: fileURLToPath(new URL(".", import.meta.url)),
  pieces: PIECES,
  dossiersDesPages: { RendezVous: "rdv", Accueil: "tableauDeBord" },
  familles: { triMails: "mails", factureElectronique: "signatures", composeur: "posts" },
  partages: [
    "views/affaires/CarteAffaires",
    "views/fidelite/CarteFidelite",
    "views/sauvegarde/ExporterClient",
    "views/connexions/donnees",
    "views/Graphique",
    "views/graphique/**",
    "views/commandes/**",
    "views/composeur",
    "views/partages/**",
  ],
};

const seulLePont = { selector: "MemberExpression[property.name='__VESTRIO__']", message: "Seul plateforme/pont.ts parle au pont natif." };
const seulAppelRpc = {
  selector: "CallExpression[callee.property.name='rpc']",
  message: "Appelle les fonctions du service par appelRpc (donnees/rpc.ts).",
};
const constantesEnMajuscules = {
  selector: "VariableDeclarator > Identifier.id[name=/^k[A-Z]/]",
  message: "Une constante s'écrit EN_MAJUSCULES ici ; kCamel est le style du code natif.",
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
      "no-restricted-syntax": ["error", seulLePont, seulAppelRpc, constantesEnMajuscules],
    },
  },
  {
    files: ["plateforme/**", "donnees/**", "kit/**", "ventes/**", "pdf/**", "posts/**", "views/**", "shell/**"],
    ignores: ["**/*.test.{ts,tsx}", "**/*.mesure.ts"],
    plugins: { pieces },
    rules: { "pieces/sens": ["error", PAGES] },
  },
  {
    // appelRpc and pageRpc themselves.
    files: ["donnees/rpc.ts"],
    rules: { "no-restricted-syntax": ["error", seulLePont, constantesEnMajuscules] },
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
    rules: { "no-restricted-syntax": ["error", constantesEnMajuscules] },
  },
);
