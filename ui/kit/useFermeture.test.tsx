import { fireEvent, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { describe, expect, test, vi } from "vitest";
import { useFermeture, type OptionsFermeture } from "./useFermeture";

function Panneau({ ouvert, fermer, options }: { ouvert: boolean; fermer: () => void; options: Omit<OptionsFermeture, "zones"> }) {
  const zone = useRef<HTMLDivElement>(null);
  const bouton = useRef<HTMLButtonElement>(null);
  useFermeture(ouvert, fermer, { zones: [zone, bouton], ...options });
  return (
    <>
      <button ref={bouton}>Ouvrir</button>
      <div ref={zone}>
        <span>dedans</span>
      </div>
      <p>dehors</p>
    </>
  );
}

type Geste = "dedans" | "bouton" | "dehors" | "echap";
const faire = (geste: Geste) => {
  if (geste === "echap") fireEvent.keyDown(window, { key: "Escape" });
  else fireEvent.mouseDown(geste === "bouton" ? screen.getByRole("button") : screen.getByText(geste));
};

describe("useFermeture", () => {
  test.each<[string, Omit<OptionsFermeture, "zones">, boolean, Geste, number]>([
    ["un appui dans le panneau le garde ouvert", {}, true, "dedans", 0],
    ["un appui sur son bouton le garde ouvert", {}, true, "bouton", 0],
    ["un appui dehors le ferme", {}, true, "dehors", 1],
    ["Échap le ferme", {}, true, "echap", 1],
    ["sans Échap, la touche ne ferme rien", { echap: false }, true, "echap", 0],
    ["sans Échap, un appui dehors ferme encore", { echap: false }, true, "dehors", 1],
    ["fermé, rien n'est écouté", {}, false, "dehors", 0],
    ["fermé, Échap n'appelle rien", {}, false, "echap", 0],
  ])("%s", (_nom, options, ouvert, geste, appels) => {
    const fermer = vi.fn();
    render(<Panneau ouvert={ouvert} fermer={fermer} options={options} />);
    faire(geste);
    expect(fermer).toHaveBeenCalledTimes(appels);
  });

  test.each([
    ["prioritaire : Échap n'atteint pas les autres écouteurs, puis apresEchap", true, 0],
    ["ordinaire : Échap atteint aussi les autres écouteurs", false, 1],
  ])("%s", (_nom, prioritaire, autres) => {
    const autre = vi.fn();
    const ordre: string[] = [];
    window.addEventListener("keydown", autre);
    render(<Panneau ouvert fermer={() => ordre.push("fermer")} options={{ prioritaire, apresEchap: () => ordre.push("apres") }} />);
    fireEvent.keyDown(window, { key: "Escape" });
    window.removeEventListener("keydown", autre);
    expect(autre).toHaveBeenCalledTimes(autres);
    expect(ordre).toEqual(["fermer", "apres"]);
  });

  test("la fonction de fermeture la plus récente est appelée", () => {
    const premiere = vi.fn();
    const seconde = vi.fn();
    const { rerender } = render(<Panneau ouvert fermer={premiere} options={{}} />);
    rerender(<Panneau ouvert fermer={seconde} options={{}} />);
    faire("dehors");
    expect(premiere).not.toHaveBeenCalled();
    expect(seconde).toHaveBeenCalledTimes(1);
  });
});
