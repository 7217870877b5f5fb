// The quick idea: a title that waits among the ideas, on a day when one is chosen.
import { useState } from "react";
import { Bouton, Champ, Modale, useAction } from "../../kit";
import { noterIdee } from "./ecritures";

export function NouvelleIdee({ entrepriseId, onFermer }: { entrepriseId: string; onFermer: () => void }) {
  const [idee, setIdee] = useState("");
  const [jour, setJour] = useState("");
  const { enCours: envoi, agir } = useAction();
  const ajouter = () =>
    agir(async () => {
      await noterIdee(entrepriseId, idee, jour || null);
      onFermer();
    });
  return (
    <Modale
      titre="Noter une idée de post"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={!idee.trim() || envoi} onClick={() => void ajouter()}>
            Ajouter
          </Bouton>
        </>
      }
    >
      <Champ label="L'idée" aide="Elle reste dans « Idées » : n'importe qui de l'équipe pourra l'écrire." large>
        <textarea rows={3} value={idee} onChange={(e) => setIdee(e.target.value)} autoFocus />
      </Champ>
      <Champ label="Pour quel jour ? (facultatif)">
        <input type="date" value={jour} onChange={(e) => setJour(e.target.value)} />
      </Champ>
    </Modale>
  );
}
