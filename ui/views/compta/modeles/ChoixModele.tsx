// Starting a new invoice or quote from one of the firm's templates of that kind.
import { Badge, Bouton, dateCourte, formaterEuros, lireNombre, Modale, Vide, texteCompte } from "../../../kit";
import { programme, RECURRENCES, type ModeleDocument } from "../../../ventes/modeles";
import styles from "./modeles.module.css";

/** The line under a template's name: its customer and its rhythm, or else its number of lines. */
export function ligneChoix(m: ModeleDocument): string {
  const parties = [(m.contenu?.client_nom ?? "").trim()];
  if (m.recurrence) parties.push(RECURRENCES[m.recurrence] + (programme(m) ? `, prochaine le ${dateCourte(m.prochaine)}` : ""));
  const texte = parties.filter(Boolean).join(" · ");
  return texte || texteCompte(m.contenu?.lignes?.length ?? 0, "ligne");
}

export function ChoixModele({
  type,
  modeles,
  onFermer,
  onChoisir,
  onEditer,
}: {
  type: "facture" | "devis";
  modeles: ModeleDocument[];
  onFermer: () => void;
  onChoisir: (m: ModeleDocument) => void;
  onEditer: (m: ModeleDocument) => void;
}) {
  const liste = modeles.filter((m) => m.type === type);
  const devis = type === "devis";
  return (
    <Modale titre={devis ? "Créer un devis depuis un modèle" : "Créer une facture depuis un modèle"} onFermer={onFermer}>
      {liste.length === 0 ? (
        <Vide
          icone="compta"
          titre="Aucun modèle pour l'instant"
          texte={`Ouvre ${devis ? "un devis" : "une facture"} que tu refais souvent, puis « Enregistrer comme modèle ».`}
        />
      ) : (
        <ul className={styles.liste}>
          {liste.map((m) => (
            <li key={m.id} className={styles.modele}>
              <button type="button" className={styles.choix} onClick={() => onChoisir(m)}>
                <span className={styles.textes}>
                  <strong>{m.nom}</strong>
                  <span className="doux">{ligneChoix(m)}</span>
                </span>
                {m.recurrence && (m.actif ? <Badge ton="violet">Récurrente</Badge> : <Badge>En pause</Badge>)}
                <strong>{formaterEuros(lireNombre(m.contenu?.total_ttc))}</strong>
              </button>
              <Bouton
                variante="discret"
                icone="crayon"
                title="Modifier le modèle"
                aria-label="Modifier le modèle"
                onClick={() => onEditer(m)}
              />
            </li>
          ))}
        </ul>
      )}
    </Modale>
  );
}
