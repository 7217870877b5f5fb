// What the firm choice's screens share: which screen is shown, and the way back to the list.
import { Bouton } from "../kit";

export type Vue = "choix" | "rejoindre" | "creer" | "demande";

export function Retour({ onClick }: { onClick: () => void }) {
  return (
    <Bouton variante="discret" icone="gauche" onClick={onClick}>
      Retour
    </Bouton>
  );
}
