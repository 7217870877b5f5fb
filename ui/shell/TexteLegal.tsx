// A legal text in a large modal window, with a way to open its public page.
import { Bouton, Modale } from "../kit";
import { ouvrirPageLegale } from "./pageLegale";
import { TEXTES_LEGAUX, type PageLegale } from "./textesLegaux";
import styles from "./TexteLegal.module.css";

export function TexteLegal({ page, onFermer }: { page: PageLegale; onFermer: () => void }) {
  const texte = TEXTES_LEGAUX[page];
  return (
    <Modale
      large
      titre={page === "cgu" ? "Conditions d'utilisation" : "Politique de confidentialité"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton icone="lien" onClick={() => void ouvrirPageLegale(page)}>
            Ouvrir dans le navigateur
          </Bouton>
          <Bouton variante="principal" onClick={onFermer}>
            Fermer
          </Bouton>
        </>
      }
    >
      <div className={styles.texteLegal}>
        <p className="doux">{texte.version}</p>
        <p>{texte.intro}</p>
        {texte.sections.map((s) => (
          <section key={s.titre}>
            <h3>{s.titre}</h3>
            {s.paragraphes.map((p) => (
              <p key={p}>{p}</p>
            ))}
          </section>
        ))}
      </div>
    </Modale>
  );
}
