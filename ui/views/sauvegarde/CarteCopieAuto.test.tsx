import { afterEach, describe, expect, test } from "vitest";
import { useState } from "react";
import { fireEvent, render, screen } from "@testing-library/react";
import { installerPontFactice, retirerPont } from "../../tests/pontFactice";
import { CarteCopieAuto } from "../Sauvegarde";

afterEach(() => retirerPont());

function Hote({ depart }: { depart: boolean }) {
  const [actif, setActif] = useState(depart);
  return (
    <CarteCopieAuto
      entreprise={{ id: "e1", nom: "Essai", slug: "essai" }}
      occupe={false}
      lancer={() => {}}
      locales={[]}
      dossier="/d"
      actif={actif}
      basculer={setActif}
    />
  );
}

describe("l'interrupteur de la copie de la semaine", () => {
  test("son libellé suit la case : « Désactivée » décochée, « Activée » cochée", () => {
    installerPontFactice();
    render(<Hote depart={false} />);
    const caseCopie = screen.getByRole("checkbox", { name: "Désactivée" }) as HTMLInputElement;
    expect(caseCopie.checked).toBe(false);
    fireEvent.click(caseCopie);
    expect((screen.getByRole("checkbox", { name: "Activée" }) as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "Activée" }));
    expect(screen.getByRole("checkbox", { name: "Désactivée" })).toBeTruthy();
  });
});
