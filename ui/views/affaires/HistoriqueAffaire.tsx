// The history of a deal: the notes, calls, mails and meetings the members add, and what the server
// wrote (creation, stage changes, quotes); 15 shown, then 50 more at a time.
import { useState } from "react";
import { agirAvecToast, Bouton, Carte, confirmer, dateCourte, heureCourte, Icone, useAction, useContexte, useNomMembre } from "../../kit";
import { libelleHistorique, TYPES_HISTORIQUE, type Etape } from "./affaires";
import { ajouterHistorique, effacerHistorique } from "./ecritures";
import styles from "./affaires.module.css";
import type { Affaire, LigneHistorique, TypeHistorique } from "../../donnees/lignes";

const PLACEHOLDERS: Record<string, string> = {
  appel: "Ce qui s'est dit au téléphone",
  mail: "Ce que tu as envoyé ou reçu",
  rdv: "Ce qui est ressorti du rendez-vous",
  note: "Une note sur l'affaire",
};
const ICONES: Record<TypeHistorique, string> = {
  note: "crayon",
  appel: "bulle",
  mail: "mail",
  rdv: "planning",
  creation: "plus",
  etape: "droite",
  devis: "compta",
};
const UTILISATEUR = new Set<TypeHistorique>(["note", "appel", "mail", "rdv"]);
const PREMIERS = 15;
const PAR_PAS = 50;

export function HistoriqueAffaire({ affaire, historique, etapes }: { affaire: Affaire; historique: LigneHistorique[]; etapes: Etape[] }) {
  const { profil } = useContexte();
  const nomMembre = useNomMembre();
  const [type, setType] = useState<TypeHistorique>("note");
  const [texte, setTexte] = useState("");
  const [montres, setMontres] = useState(PREMIERS);
  const { enCours, agir } = useAction();
  const lignes = historique.filter((h) => h.affaire_id === affaire.id);

  async function ajouter() {
    if (!texte.trim()) return;
    await agir(async () => {
      await ajouterHistorique(affaire, type, texte);
      setTexte("");
    });
  }

  async function effacer(h: LigneHistorique) {
    if (!(await confirmer("Effacer cette ligne de l'historique ?"))) return;
    await agirAvecToast(() => effacerHistorique(h.id));
  }

  const reste = Math.min(PAR_PAS, lignes.length - montres);
  return (
    <Carte titre="Historique">
      <div className={styles.puces}>
        {TYPES_HISTORIQUE.map((t) => (
          <button key={t.id} type="button" className={`puce${type === t.id ? " actif" : ""}`} onClick={() => setType(t.id)}>
            {t.nom}
          </button>
        ))}
      </div>
      <textarea
        value={texte}
        maxLength={5000}
        rows={3}
        placeholder={PLACEHOLDERS[type]}
        aria-label="Ajouter à l'historique"
        onChange={(e) => setTexte(e.target.value)}
        onKeyDown={(e) => (e.ctrlKey || e.metaKey) && e.key === "Enter" && void ajouter()}
      />
      <Bouton taille="petit" disabled={!texte.trim() || enCours} onClick={() => void ajouter()}>
        Ajouter
      </Bouton>
      {lignes.length === 0 ? (
        <p className="doux">Rien pour l'instant</p>
      ) : (
        <ul className={styles.historique}>
          {lignes.slice(0, montres).map((h) => (
            <li key={h.id}>
              <Icone nom={ICONES[h.type] ?? "crayon"} />
              <div>
                <strong>{libelleHistorique(h, etapes)}</strong>
                {h.type !== "devis" && h.texte && <p>{h.texte}</p>}
                <span className="doux">
                  {[nomMembre(h.par), `${dateCourte(h.created_at)} à ${heureCourte(h.created_at)}`].filter(Boolean).join(" · ")}
                </span>
              </div>
              {UTILISATEUR.has(h.type) && h.par === profil?.id && (
                <button type="button" className={styles.effacer} aria-label="Effacer" onClick={() => void effacer(h)}>
                  <Icone nom="fermer" />
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      {reste > 0 && (
        <Bouton variante="discret" taille="petit" onClick={() => setMontres((n) => n + PAR_PAS)}>
          Voir {reste} de plus
        </Bouton>
      )}
    </Carte>
  );
}
