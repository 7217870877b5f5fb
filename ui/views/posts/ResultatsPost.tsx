// The results of a published post, typed in by hand.
import { useState } from "react";
import type { StatsPost } from "../../donnees/lignes";
import { useLignes } from "../../donnees/useLignes";
import { Bouton, Carte, Champ, nombreFr, useAction } from "../../kit";
import { enregistrerResultats, type ChiffresPost } from "./ecritures";
import styles from "./Posts.module.css";

const CHAMPS: [keyof ChiffresPost, string][] = [
  ["vues", "Vues"],
  ["likes", "J'aime"],
  ["commentaires", "Commentaires"],
  ["partages", "Partages"],
  ["enregistrements", "Enregistrements"],
  ["nouveaux_abonnes", "Nouveaux abonnés"],
];

type Saisie = Record<keyof ChiffresPost, string>;

function saisieDe(ligne: StatsPost | undefined): Saisie {
  return Object.fromEntries(CHAMPS.map(([cle]) => [cle, ligne?.[cle] == null ? "" : String(ligne[cle])])) as Saisie;
}

function ChiffresSaisis({ entrepriseId, postId, ligne }: { entrepriseId: string; postId: string; ligne: StatsPost | undefined }) {
  const [saisie, setSaisie] = useState<Saisie>(() => saisieDe(ligne));
  const { enCours: envoi, agir } = useAction();
  const enregistrer = () => {
    const chiffres = Object.fromEntries(CHAMPS.map(([cle]) => [cle, saisie[cle] === "" ? null : Number(saisie[cle])])) as ChiffresPost;
    return agir(() => enregistrerResultats(entrepriseId, postId, chiffres), "Chiffres enregistrés");
  };
  return (
    <>
      <div className={styles.champsResultats}>
        {CHAMPS.map(([cle, libelle]) => (
          <Champ key={cle} label={libelle}>
            <input
              inputMode="numeric"
              value={saisie[cle]}
              onChange={(e) => setSaisie({ ...saisie, [cle]: e.target.value.replace(/\D/g, "") })}
            />
          </Champ>
        ))}
      </div>
      <Bouton variante="principal" disabled={envoi} onClick={() => void enregistrer()}>
        Enregistrer
      </Bouton>
    </>
  );
}

export function ResultatsPost({ entrepriseId, postId }: { entrepriseId: string; postId: string }) {
  const { lignes, charge } = useLignes<StatsPost>("stats_posts", entrepriseId, {
    filtre: (q) => q.eq("post_id", postId),
    cle: postId,
  });
  const ligne = lignes[0];
  return (
    <Carte
      titre="Résultats du post"
      actions={ligne && <span className="doux">{`${nombreFr(ligne.vues ?? 0)} vues · ${nombreFr(ligne.likes ?? 0)} j'aime`}</span>}
    >
      {charge ? <ChiffresSaisis key={ligne?.maj_le ?? "vide"} entrepriseId={entrepriseId} postId={postId} ligne={ligne} /> : null}
    </Carte>
  );
}
