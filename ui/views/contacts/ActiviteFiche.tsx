// The sheet's activity: the note composer, then the timeline grouped by month, 30 first, 50 more a time.
import { useMemo, useState } from "react";
import { agirAvecToast, Badge, Bouton, Carte, confirmer, formaterEuros, Icone, useAction, useContexte, useNomMembre } from "../../kit";
import {
  activiteContact,
  dateElement,
  grouperParMois,
  ICONES_ACTIVITE,
  PAR_SUITE,
  PREMIERS_AFFICHES,
  suivants,
  type ElementActivite,
  type SourcesActivite,
} from "./activite";
import { textesFiche } from "./modele";
import { ajouterNote, supprimerNote } from "./ecritures";
import styles from "./contacts.module.css";

function ComposeurNote({ contactId }: { contactId: string }) {
  const { entreprise, session } = useContexte();
  const [texte, setTexte] = useState("");
  const { enCours, agir } = useAction();
  const ajouter = async () => {
    if (!entreprise || texte.trim() === "") return;
    await agir(async () => {
      await ajouterNote(entreprise.id, contactId, session?.user.id ?? null, texte);
      setTexte("");
    });
  };
  return (
    <div className={styles.composeurNote}>
      <textarea
        rows={2}
        placeholder={textesFiche(entreprise?.slug).placeholderNote}
        value={texte}
        onChange={(e) => setTexte(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
            e.preventDefault();
            void ajouter();
          }
        }}
      />
      <div className={styles.composeurPied}>
        <span className="doux">Visible par toute l'équipe · datée et signée</span>
        <Bouton variante="principal" taille="petit" disabled={enCours || texte.trim() === ""} onClick={() => void ajouter()}>
          Ajouter la note
        </Bouton>
      </div>
    </div>
  );
}

function LigneActivite({ e, maintenant, moi }: { e: ElementActivite; maintenant: number; moi: string | undefined }) {
  const effacer = async () => {
    const note = e.note;
    if (!note || !(await confirmer("Supprimer cette note ?"))) return;
    await agirAvecToast(() => supprimerNote(note.id));
  };
  return (
    <li className={`${styles.activiteLigne} genre-${e.genre}`}>
      <span className={styles.activiteIcone}>
        <Icone nom={ICONES_ACTIVITE[e.genre]} taille={16} />
      </span>
      <div className={styles.activiteTexte}>
        <div className={styles.activiteTete}>
          <strong>{e.titre}</strong>
          {e.badge && <Badge ton={e.badge.ton}>{e.badge.texte}</Badge>}
          {e.montant !== undefined && <span className={styles.activiteMontant}>{formaterEuros(e.montant)}</span>}
          {e.note && moi && e.note.auteur === moi && (
            <Bouton
              variante="discret"
              taille="petit"
              icone="poubelle"
              aria-label="Supprimer la note"
              title="Supprimer la note"
              onClick={() => void effacer()}
            />
          )}
        </div>
        <span className={`doux ${styles.activiteDate}`}>{dateElement(e, maintenant)}</span>
        {e.detail && <p className={styles.activiteDetail}>{e.detail}</p>}
      </div>
    </li>
  );
}

export function ActiviteFiche({ sources }: { sources: Omit<SourcesActivite, "nomAuteur"> }) {
  const { session } = useContexte();
  const nomAuteur = useNomMembre();
  const elements = useMemo(() => activiteContact({ ...sources, nomAuteur }), [sources, nomAuteur]);
  const [affiches, setAffiches] = useState(PREMIERS_AFFICHES);
  const plus = suivants(affiches, elements.length);
  return (
    <Carte titre="Activité" classe="carte-activite">
      <ComposeurNote contactId={sources.contact.id} />
      {grouperParMois(elements.slice(0, affiches)).map((g) => (
        <section key={g.mois} className={styles.activiteMois}>
          <h4 className="doux">{g.mois}</h4>
          <ul>
            {g.elements.map((e) => (
              <LigneActivite key={e.cle} e={e} maintenant={sources.maintenant} moi={session?.user.id} />
            ))}
          </ul>
        </section>
      ))}
      {plus > 0 && (
        <Bouton variante="discret" onClick={() => setAffiches((n) => n + PAR_SUITE)}>
          {`Voir ${plus} de plus`}
        </Bouton>
      )}
    </Carte>
  );
}
