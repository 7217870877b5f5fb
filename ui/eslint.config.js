import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

const boitesDeLaFenetre = [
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
      "no-restricted-globals": ["error", "confirm", "alert"],
      "no-restricted-syntax": [
        "error",
        { selector: "MemberExpression[property.name='__VESTRIO__']", message: "Seul shell/pont.ts parle au pont natif." },
      ],
    },
  },
  {
    files: ["shell/pont.ts", "**/*.test.{ts,tsx}", "tests/**"],
    rules: { "no-restricted-syntax": "off" },
  },
);
