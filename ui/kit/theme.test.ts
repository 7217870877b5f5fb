import { beforeEach, describe, expect, test } from "vitest";
import { appliquerTheme, melanger, paletteAppliquee, POLICES, themeEntreprise, THEME_DEFAUT } from "./theme";

test.each([
  ["#000", "#FFFFFF", 0.5, "#808080"],
  ["#FFF", "#FFFFFF", 0, "#fff000"],
  ["#F4F4F5", "#18181B", 0.05, "#e9e9ea"],
  ["#18181B", "#F4F4F5", 0.04, "#212124"],
])("melanger(%s, %s, %s) = %s", (a, b, t, attendu) => {
  expect(melanger(a, b, t)).toBe(attendu);
});

describe("thème de l'entreprise et palette appliquée", () => {
  test("une entreprise en clair à l'accent orange garde son accent pour ses documents", () => {
    const entreprise = { theme: { mode: "clair" as const, accent: "#FF8800" } };
    expect(themeEntreprise(entreprise).accent).toBe("#FF8800");
    expect(themeEntreprise(entreprise).fond).toBe(THEME_DEFAUT.fond);
    expect(paletteAppliquee(entreprise).accent).toBe("#18181B");
    expect(paletteAppliquee(entreprise).mode).toBe("clair");
  });

  test.each([[null], [undefined], [{}], [{ theme: null }]])("sans thème : palette sombre (%j)", (entreprise) => {
    expect(themeEntreprise(entreprise)).toEqual(THEME_DEFAUT);
    expect(paletteAppliquee(entreprise).fond).toBe("#0E0E10");
  });
});

describe("appliquerTheme", () => {
  beforeEach(() => {
    document.documentElement.removeAttribute("style");
  });
  const racine = () => document.documentElement;
  const variable = (nom: string) => racine().style.getPropertyValue(nom);

  test.each([
    [
      "clair",
      {
        "--fond": "#F4F4F5",
        "--surface-2": "#e9e9ea",
        "--survol": "#e5e5e6",
        "--bord": "#E7E7EA",
        "--bord-fort": "#ccccce",
        "--doux": "#7b7b7d",
        "--accent-doux": "#EDEDF0",
        "--barre": "#efeff0",
        "--rouge": "#DC2626",
        "color-scheme": "light",
      },
    ],
    [
      "sombre",
      {
        "--fond": "#0E0E10",
        "--surface-2": "#212124",
        "--survol": "#27272a",
        "--bord": "#2a2a2b",
        "--bord-fort": "#3a3a3c",
        "--doux": "#939395",
        "--accent-doux": "#2a2a2b",
        "--barre": "#0b0b0c",
        "--orange": "#A1A1AA",
        "color-scheme": "dark",
      },
    ],
  ] as const)("palette %s", (mode, attendues) => {
    appliquerTheme({ theme: { mode } });
    expect(racine().dataset.mode).toBe(mode);
    for (const [nom, valeur] of Object.entries(attendues)) expect(variable(nom), nom).toBe(valeur);
    expect(variable("--police")).toBe(POLICES.urbanist);
  });

  test("au démarrage (null) : palette sombre", () => {
    appliquerTheme(null);
    expect(racine().dataset.mode).toBe("sombre");
    expect(variable("--accent-texte")).toBe("#18181B");
  });
});
