// What the expense and fixed-charge forms share: the typed values with their amounts read, the
// save and delete steps that close the form or show their failure inline, the dialog with its
// buttons, and the two amount fields.
import { useState, type ReactNode } from "react";
import { texteErreur } from "../../../donnees";
import { Bouton, Champ, confirmer, Modale, toast } from "../../../kit";
import { lectureMontants } from "./ecritures";
import styles from "./depenses.module.css";

interface SaisieMontant {
  id?: string;
  libelle: string;
  montant_ttc: string;
  tva: string;
}

export function useSaisieMontant<S extends SaisieMontant>(initiale: () => S, onFermer: () => void) {
  const [s, setS] = useState<S>(initiale);
  const [enCours, setEnCours] = useState(false);
  const [erreur, setErreur] = useState("");
  const changer = (champs: Partial<S>) => setS((x) => ({ ...x, ...champs }));
  const lecture = lectureMontants(s.montant_ttc, s.tva);
  const pret = s.libelle.trim() !== "" && lecture.montant !== 0 && !lecture.erreur;

  const agir = async (action: () => Promise<void>) => {
    setEnCours(true);
    setErreur("");
    try {
      await action();
      onFermer();
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setEnCours(false);
    }
  };
  /** Asks `question`, then deletes the saved row and says `fait`. */
  const effacer = async (question: string, supprimer: (id: string) => Promise<void>, fait: string) => {
    if (!s.id || !(await confirmer(question))) return;
    const id = s.id;
    await agir(async () => {
      await supprimer(id);
      toast(fait);
    });
  };
  return { s, changer, lecture, pret, enCours, erreur, agir, effacer };
}

type Saisie = ReturnType<typeof useSaisieMontant<SaisieMontant>>;

export function FormulaireMontant({
  titre,
  saisie,
  onFermer,
  onEnregistrer,
  onSupprimer,
  children,
}: {
  titre: string;
  saisie: Saisie;
  onFermer: () => void;
  onEnregistrer: () => void;
  onSupprimer: () => void;
  children: ReactNode;
}) {
  const { s, pret, enCours, erreur } = saisie;
  return (
    <Modale
      titre={titre}
      onFermer={onFermer}
      pied={
        <>
          {s.id && (
            <Bouton variante="danger" icone="poubelle" onClick={onSupprimer} disabled={enCours}>
              Supprimer
            </Bouton>
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" onClick={onEnregistrer} disabled={!pret || enCours}>
            Enregistrer
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        {children}
        {erreur && (
          <p className={styles.erreur} role="alert">
            {erreur}
          </p>
        )}
      </div>
    </Modale>
  );
}

/** "Montant TTC (€)" with the reading's error under it, and "Dont TVA (€)". */
export function ChampsMontant({ saisie }: { saisie: Saisie }) {
  const { s, changer, lecture } = saisie;
  return (
    <>
      <Champ label="Montant TTC (€)" aide={lecture.erreur && <span className="ton-rouge">{lecture.erreur}</span>}>
        <input inputMode="decimal" value={s.montant_ttc} onChange={(e) => changer({ montant_ttc: e.target.value })} />
      </Champ>
      <Champ label="Dont TVA (€)">
        <input inputMode="decimal" value={s.tva} onChange={(e) => changer({ tva: e.target.value })} />
      </Champ>
    </>
  );
}
