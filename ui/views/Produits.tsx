// The catalogue page: products and services with their figures, the stock to watch, the list or the
// photo cards read through the service a page at a time, the drawer of each article, stock movements
// and the import of a spreadsheet.
import { useMemo, useState } from "react";
import { useLignes } from "../donnees";
import { lireLignes } from "../donnees/useLignes";
import { Bouton, MenuActions, Page, Retenu, SegmentPeriode, useContexte, useIntention, useVue } from "../kit";
import { ImportCsv } from "./partages/ImportCsv";
import { cleDoublon } from "./partages/importCsv/correspondance";
import { filtresCatalogue, sourceCatalogue } from "./produits/catalogue";
import { ChiffresProduits } from "./produits/ChiffresProduits";
import { DemarrageCatalogue } from "./produits/DemarrageCatalogue";
import { nouvelArticle } from "./produits/fiche";
import { FicheProduit } from "./produits/FicheProduit";
import { GrillePhotos } from "./produits/GrillePhotos";
import { CHAMPS_PRODUITS, MODELE_PRODUITS, importerProduits } from "./produits/importProduits";
import { useArticle, useASurveiller, useChiffresCatalogue } from "./produits/lectures";
import { ListeProduits } from "./produits/ListeProduits";
import { MouvementStock, type ModeMouvement } from "./produits/MouvementStock";
import { StockASurveiller } from "./produits/StockASurveiller";
import type { Article, Produit } from "../donnees/lignes";

const VUES = [
  { id: "liste", nom: "Liste" },
  { id: "photos", nom: "Photos" },
];

const COLONNES_CONNUS = "id, type, nom, reference, stock";

/**
 * The import of a catalogue file: duplicates are found by reference among the articles read while the
 * dialog is open, and the import itself matches against every article read again at that moment.
 */
function ImportProduits({ entrepriseId, tvaApplicable, onFermer }: { entrepriseId: string; tvaApplicable: boolean; onFermer: () => void }) {
  const { lignes: connus } = useLignes<Article>("produits", entrepriseId, { colonnes: COLONNES_CONNUS, cle: "import" });
  const references = useMemo(() => new Set(connus.map((p) => cleDoublon(p.reference ?? "")).filter(Boolean)), [connus]);
  return (
    <ImportCsv
      titre="Importer des produits"
      champs={CHAMPS_PRODUITS}
      modele={MODELE_PRODUITS}
      doublon={{ champ: "reference", nom: "même référence", existants: references }}
      onImporter={async (lignes, maj) =>
        importerProduits(
          lignes,
          maj,
          entrepriseId,
          tvaApplicable,
          await lireLignes<Article>("produits", entrepriseId, { colonnes: COLONNES_CONNUS }),
        )
      }
      onFermer={onFermer}
      unite={["produit", "produits"]}
    />
  );
}

export default function PageProduits() {
  const { entreprise, aller } = useContexte();
  const e = entreprise?.id ?? null;
  const tvaApplicable = entreprise?.tva_applicable === true;
  const { valeur: chiffres, charge } = useChiffresCatalogue(e);
  const surveiller = useASurveiller(e);
  const source = useMemo(() => sourceCatalogue(e), [e]);
  const categories = chiffres?.categories;
  const filtres = useMemo(() => filtresCatalogue(categories ?? []), [categories]);
  const [vue, setVue] = useVue("produits", "liste");
  const [fiche, setFiche] = useState<Partial<Produit> | null>(null);
  const [mouvement, setMouvement] = useState<{ id: string; mode: ModeMouvement } | null>(null);
  const [importer, setImporter] = useState(false);
  const ouvrirNouveau = () => setFiche(nouvelArticle(tvaApplicable));
  useIntention("produit", ouvrirNouveau);
  const ouverte = useArticle(e ?? "", fiche?.id);
  const bouge = useArticle(e ?? "", mouvement?.id);
  if (!e) return null;

  const articles = chiffres ? chiffres.produits + chiffres.prestations : 0;
  const pret = charge && chiffres !== null && surveiller.charge;

  return (
    <Page
      titre="Produits"
      classe="page-produits"
      actions={
        <>
          {articles > 0 && <SegmentPeriode valeur={vue} options={VUES} onChange={setVue} />}
          <Bouton variante="principal" icone="plus" onClick={ouvrirNouveau}>
            Ajouter
          </Bouton>
          <MenuActions items={[{ nom: "Importer des produits (CSV)", icone: "telecharger", action: () => setImporter(true) }]} />
        </>
      }
    >
      {pret && articles === 0 ? (
        <DemarrageCatalogue onImporter={() => setImporter(true)} onAjouter={ouvrirNouveau} onBoutique={() => aller("connexions")} />
      ) : (
        // the list is drawn, hidden, while the figures come, so that its own reads go out at once
        <Retenu pret={pret}>
          {chiffres && <ChiffresProduits chiffres={chiffres} />}
          <StockASurveiller
            articles={surveiller.lignes}
            total={surveiller.total}
            onArticle={setFiche}
            onReapprovisionner={(p) => setMouvement({ id: p.id, mode: "entree" })}
          />
          {vue === "photos" ? (
            <GrillePhotos source={source} filtres={filtres} onCarte={setFiche} />
          ) : (
            <ListeProduits source={source} filtres={filtres} onLigne={setFiche} nomEntreprise={entreprise?.nom ?? ""} />
          )}
        </Retenu>
      )}
      {fiche && (
        <FicheProduit
          key={fiche.id ?? "nouveau"}
          entrepriseId={e}
          tvaApplicable={tvaApplicable}
          depart={fiche}
          article={ouverte.article ?? fiche}
          variantes={ouverte.variantes}
          onMouvement={(article, mode) => setMouvement({ id: article.id, mode })}
          onFermer={() => setFiche(null)}
        />
      )}
      {mouvement && bouge.article && (
        <MouvementStock article={bouge.article} mode={mouvement.mode} entrepriseId={e} onFermer={() => setMouvement(null)} />
      )}
      {importer && <ImportProduits entrepriseId={e} tvaApplicable={tvaApplicable} onFermer={() => setImporter(false)} />}
    </Page>
  );
}
